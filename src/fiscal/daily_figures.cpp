/*
 * Turns the fiscal memory of a printer or a cash register into figures per VAT slot. Both entry
 * points first set the export's device switches, then share one segment loop. In each segment a
 * new collector is walked over the records: it stores a day for each daily report and feeds the
 * period totals, which Finish turns into the segment's entry. The switches must be set before the
 * walk, because the collector reads them to choose which figures to fill, and Finish must come
 * after it.
 */
#include "daily_figures.h"

#include "cash_report.h"
#include "period_totals.h"
#include "printer_index.h"
#include "printer_report.h"
#include "rate_set.h"
#include "report_segments.h"
#include "segment_walk.h"
#include "tax_accumulator.h"
#include "tax_number.h"

#include "catalog/device_descriptor.h"
#include "core/ui_text.h"

#include <cstring>

namespace {

bool IsTaxed(VatRateCode r) {
    return r != kVatExempt && r != kVatUnused;
}

// As the detailed report splits a slot: taxed slots by VatSplit, the others
// carry no tax.
void Split(SlotFigures& out, const uint8_t* gross12, VatRateCode rate) {
    std::memcpy(out.gross, gross12, 12);
    if (!IsTaxed(rate)) {
        // Without tax the net equals the gross; out.tax is not written, so out must arrive zeroed.
        std::memcpy(out.net, gross12, 12);
        return;
    }
    // VatSplit gives 6-byte amounts, widened here to the 12 bytes the sums use.
    uint8_t tax[6], net[6];
    VatSplit(tax, net, gross12, rate);
    bcd_widen(out.tax, tax);
    bcd_widen(out.net, net);
}

// One segment as the walk gives it: the days and the summary's totals.
template <typename Record>
class SegmentCollector : public SegmentVisitor<Record> {
public:
    // out and state are kept by reference and must outlive the collector.
    SegmentCollector(DailyExport& out, const ReportParams& state, uint32_t totalsFlags)
        : out_(out), state_(state), totalsFlags_(totalsFlags) {}

    // The walk works on this set, so afterwards it holds the rates and masks that Finish copies.
    RateSet& Rates() { return rateSet_; }

    void OnDaily(const Record& r, const DailyReportRecord& d, const RateSet& inForce) override {
        DailyFigures f;
        f.number = r.number;
        f.date = r.date;
        f.currency = state_.currencyText;
        // Finish appends the segment's entry only after the walk, so the present size is the index
        // that entry will get: 0 for days of the first segment.
        f.segment = out_.segments.size();
        for (int k = 0; k < kVatSlotCount; ++k) {
            // The rate is taken as it stands at this report and stored with the day, so a later
            // change in the segment leaves earlier days alone.
            const VatRateCode rate = inForce.currentRates[k];
            f.rates[k] = rate;
            Split(f.receipts[k], d.sales[k], rate);
            bcd_add(f.grossTotal, d.sales[k], 12);
            bcd_add(f.taxTotal, f.receipts[k].tax, 12);
            // Without invoices the day's totals hold receipts only and the invoice figures stay
            // zero.
            if (!out_.invoices) continue;
            Split(f.invoices[k], d.invoiceSales[k], rate);
            bcd_add(f.grossTotal, d.invoiceSales[k], 12);
            bcd_add(f.taxTotal, f.invoices[k].tax, 12);
        }
        f.receiptCount = d.receiptCount;
        f.cancelledReceiptCount = d.cancelledReceiptCount;
        bcd_widen(f.cancelledAmount, d.cancelledReceiptAmount);
        if (out_.invoices) f.invoiceCount = d.invoiceCount;
        AddExtras(f, d);
        out_.days.push_back(f);
        // The period totals get the same record and rates, so Finish needs no second pass over the
        // days.
        totals_.AddDailyReport(d, inForce, totalsFlags_);
    }

    // The figures only some devices keep.
    void AddExtras(DailyFigures& f, const DailyReportRecord& d) const {
        // f.rates must already be filled. Fees are split by those rates but are not added to the
        // day's gross or tax total.
        if (out_.fees)
            for (int k = 0; k < kVatSlotCount; ++k) Split(f.fees[k], d.fees[k], f.rates[k]);
        if (out_.tickets) {
            f.ticketCount = d.ticketCount;
            f.foreignTicketCount = d.foreignTicketCount;
        }
        if (out_.cancelledTickets) f.cancelledTicketCount = d.cancelledTicketCount;
    }

    // Call once per segment, after the walk; each call appends one entry to the export.
    void Finish() {
        SegmentTotals s;
        s.currency = state_.currencyText;
        s.numberFrom = state_.numberFrom;
        s.numberTo = state_.numberTo;
        s.dateFrom = state_.dateFrom;
        s.dateTo = state_.dateTo;
        s.activeMask = rateSet_.activeMask;
        s.exemptMask = rateSet_.exemptMask;
        s.changedMask = rateSet_.changedMask;
        std::memcpy(s.rates, rateSet_.currentRates, sizeof s.rates);
        const auto slot = [](SlotFigures& to, const PeriodBlock& b, int k) {
            std::memcpy(to.gross, b.gross[k], 12);
            std::memcpy(to.tax, b.tax[k], 12);
            // Net is gross minus tax, not a second rounding, so net + tax = gross holds exactly:
            // gross 123,00 with tax 23,00 leaves 100,00.
            std::memcpy(to.net, b.gross[k], 12);
            bcd_sub(to.net, b.tax[k], 12);
        };
        for (int k = 0; k < kVatSlotCount; ++k) {
            // Slots outside the mask keep zero figures: a mask of 5 (binary 101) takes slots 0 and
            // 2.
            if (!(s.activeMask & (1u << k))) continue;
            slot(s.receipts[k], totals_.receipts, k);
            bcd_add(s.grossTotal, s.receipts[k].gross, 12);
            if (out_.invoices) {
                slot(s.invoices[k], totals_.invoices, k);
                bcd_add(s.grossTotal, s.invoices[k].gross, 12);
            }
            // The summary lists tax of slots with a rate other than 0 only; a
            // 0 % slot has none to add.
            bcd_add(s.taxTotal, s.receipts[k].tax, 12);
            if (out_.invoices) bcd_add(s.taxTotal, s.invoices[k].tax, 12);
        }
        // Exempt sales come as one sum over the slots; they raise the gross total and leave the
        // tax total unchanged.
        if (s.exemptMask) {
            std::memcpy(s.exemptGross, totals_.receipts.exemptGross, 12);
            bcd_add(s.grossTotal, s.exemptGross, 12);
            if (out_.invoices) {
                std::memcpy(s.invoiceExemptGross, totals_.invoices.exemptGross, 12);
                bcd_add(s.grossTotal, s.invoiceExemptGross, 12);
            }
        }
        s.receiptCount = totals_.receipts.documentCount;
        s.cancelledReceiptCount = totals_.receipts.cancelledCount;
        std::memcpy(s.cancelledAmount, totals_.receipts.cancelledAmount, 12);
        if (out_.invoices) s.invoiceCount = totals_.invoices.documentCount;
        out_.segments.push_back(s);
    }

private:
    DailyExport& out_;
    const ReportParams& state_;
    const uint32_t totalsFlags_;
    RateSet rateSet_;
    PeriodTotals totals_;
};

// The report run's segment loop, with the collector visiting each segment in
// place of the report body.
template <typename Memory, typename Record>
wxString CollectSegments(const Memory& memory, ReportParams& params, bool exemptIsZero,
                         uint32_t totalsFlags, DailyExport& out, const SegmentSelect& select) {
    ReportParams state;
    wxString message;
    const bool found =
        ForEachSegment(params, exemptIsZero, state, message, select, [&](ReportParams& segment) {
            // A collector per segment keeps the rates and totals of one segment out of the next.
            SegmentCollector<Record> collector(out, segment, totalsFlags);
            // The figures need no running totals: the walk need not feed them.
            segment.accumulator = nullptr;
            WalkSegment(memory, segment, collector.Rates(), collector);
            collector.Finish();
        });
    // When no segment was found this fixed text is returned, whatever the loop put into message.
    if (!found) return PL("Brak danych w podanym okresie.");
    return message;
}

}  // namespace

wxString CollectDailyFigures(const FM_SolvarEV& fm, ReportParams& params, DailyExport& out) {
    // Clears what an earlier call left, so the early return below also hands back an empty export.
    out = DailyExport();
    if (!fm.IsValid()) return PL("Brak danych w podanym okresie.");
    const PrinterIndex index(fm);
    out.invoices = !(fm.Flags() & FLAG_NO_FV_PRN);
    out.fees = (fm.Flags() & FLAG_APTEKA_EXT) != 0;
    const int mode = fm.CurrentWorkMode();
    // Tickets need both the flag and work mode 3 or 8; the flag alone leaves them off.
    out.tickets = (fm.Flags() & FLAG_BILET_2015) && (mode == 3 || mode == 8);
    out.cancelledTickets = (fm.Flags() & FLAG_KWITY_PARKING) != 0;
    out.taxNumber = TaxNumberOf(index);
    // The lambda holds index by reference, which works because index lives until CollectSegments
    // returns.
    const SegmentSelect select = [&index](ReportParams& p, ReportParams& s, wxString& m) {
        return SelectSegment(index, p, s, m);
    };
    return CollectSegments<PrinterIndex, FMIndexEntry>(
        index, params, (fm.Flags() & FLAG_FREE_IS_ZERO) != 0, fm.Flags(), out, select);
}

wxString CollectDailyFigures(const FM_Kapra& fm, ReportParams& params, DailyExport& out) {
    // The invoice, fee and ticket switches stay false after this, so those figures remain zero.
    out = DailyExport();
    out.cancelledTickets = (fm.Flags() & FLAG_KWITY_PARKING) != 0;
    out.taxNumber = TaxNumberOf(fm);
    const SegmentSelect select = [&fm](ReportParams& p, ReportParams& s, wxString& m) {
        return SelectSegment(fm, p, s, m);
    };
    // A cash register's daily report carries receipts only: totals without device flags.
    return CollectSegments<FM_Kapra, CashRecordRef>(fm, params, false, 0, out, select);
}
