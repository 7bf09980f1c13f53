/*
 * Writes a period report line by line into the array given to BuildReportBody. The header comes
 * first, then WalkSegment drives the On... handlers in record order, and the totals, media counts,
 * read-only notice and footer follow. In a detailed report the handlers print each daily report
 * and rate change; otherwise those two return at once and the summary carries the figures. The
 * handlers and AddTotals share totals_ and rates_, so the totals are right only after the walk has
 * ended. The texts also depend on state_, which supplies the range and currency and receives the
 * document title.
 */
#include "basic_report.h"

#include "vat_rate_lines.h"

#include "catalog/device_descriptor.h"
#include "core/bcd.h"
#include "core/report_clock.h"
#include "core/report_lines.h"
#include "core/ui_text.h"
#include "core/vat.h"

#include <wx/tokenzr.h>

#include <climits>
#include <cstring>

namespace {
constexpr int W = ReportLineWidth;
}  // namespace

// INT_MAX goes in as the width argument here. The few lines that need the report width W call
// AddLabelValueLines directly instead of going through this helper.
void BasicReport::Line(const wxString& label, const wxString& value) {
    AddLabelValueLines(*lines_, label, value, INT_MAX);
}
void BasicReport::Line(const wxString& label, const ShortText& value) {
    AddLabelValueLines(*lines_, label, value, INT_MAX);
}
void BasicReport::Separator() { AddSeparator(*lines_, true); }
void BasicReport::Centred(const wxString& text) { AddCentred(*lines_, text, W); }

void BasicReport::BuildReportBody(wxArrayString& lines) {
    // Has to come first: lines_ is null until here, and the helpers below dereference it without a
    // test.
    lines_ = &lines;
    AddReportHeader();
    // Taken after the header so that the first daily report's item count leaves the header lines
    // out.
    countFrom_ = lines.size();
    WalkSegment();

    if (Detailed()) AddSummaryTitle();
    AddTotals();
    if (!Has(FLAG_NO_EJ)) AddEjMedia();
    // Asks the index rather than totals_.ramResetCount, which OnDailyReport raises as it prints.
    // The notice starts at the tenth entry: 9 print nothing, 10 print it.
    if (index_.CountOf(KIND_RAM_RESET) >= 10) {
        Separator();
        Line(PL("PRZEKROCZONO LIMIT ZEROWAŃ RAM"), wxString());
    }
    Separator();
    AddReadOnlyState();
    AddReportFooter();
}

// Prints one daily report with its item count and digest. The resets are rendered into an array of
// their own first, because the section places them after its document counts and not at the top.
void BasicReport::OnDailyReport(const FMIndexEntry& e, const DailyReportRecord& d) {
    if (!Detailed()) return;
    wxArrayString resets;
    const std::vector<int> before = ResetsBefore(e.entry);
    for (int r : before) AddRamResetEntry(resets, r);
    AddDailyReportSection(d, e, resets);
    // The count is worked out before Line appends anything, so this line is not part of its own
    // range. Rate changes and lone resets written since the previous daily report do lie within
    // the range.
    Line(PL("ILOŚĆ POZYCJI"), Count(CountItemsFrom(*lines_, countFrom_, false)));
    Separator();
    if (!Has(FLAG_NO_EJ)) {
        Centred(PL("SHA-1 DANYCH DOBOWYCH"));
        // Digests are asked for by a number one lower than the report's: report 1 uses 0, report
        // 25 uses 24.
        lines_->Add(fm_.DailyDigestText(e.number - 1));
        Separator();
    }
    // Moved only after the count and digest lines are written. Set any earlier, it would let them
    // fall into the next report's range.
    countFrom_ = lines_->size();
    totals_.ramResetCount += static_cast<int>(before.size());
}

// A null entry means rates without a change date; the rate lines are then written with no date
// passed on.
void BasicReport::OnVatChange(const FMIndexEntry* e, const VatRateCode rates[kVatSlotCount]) {
    if (!Detailed()) return;
    AddVatRateLines(*lines_, rates, e ? &e->date : nullptr);
    Separator();
}

// Does not ask Detailed(), unlike the two handlers above, so a reset passed here is printed in
// either kind of report.
void BasicReport::OnLoneRamReset(int n) { AddRamResetEntry(*lines_, n); }

// The target array is a parameter because the entry goes either straight into the report or into
// the buffer that OnDailyReport hands to the daily section.
void BasicReport::AddRamResetEntry(wxArrayString& out, int n) {
    const FMIndexEntry& e = index_[n];
    const RamResetRecord r = DecodeReset(e);
    // The mark is one character in both cases, so the letter after it keeps its column.
    const wxString mark = MarkedByCompanion(n) ? PL("*") : PL(" ");
    out.Add(LabelValue(PL("ZEROWANIE RAM ") + mark + wxString(wxUniChar(r.letter)),
                       e.date.FormatDate(), W));
    out.Add(LabelValue(Count(e.number), e.date.FormatTime().Left(5), W));
    if (Has(FLAG_KOD_ZEROWANIA)) {
        // Joins the two halves with codeB on top: codeB 1 and codeA 2 give 65538, hexadecimal
        // 10002. The unsigned type matters from codeB 32768 upwards, where the product no longer
        // fits a signed 32-bit integer.
        const unsigned long code = static_cast<unsigned long>(r.codeB) * 65536ul + r.codeA;
        out.Add(LabelValue(PL("KOD ZEROWANIA"), HexCodeText(code), W));
    }
    AddSeparator(out, true);
}

// Besides printing the heading, this stores the matching title in state_.documentTitle. The four
// titles follow from Detailed() and Settlement(), so the heading and the stored title have to be
// changed together.
void BasicReport::AddReportHeader() {
    for (const wxString& line : DeviceHeaderLines()) lines_->Add(line);
    Centred(TaxNumber());
    lines_->Add(ReportNow().FormatDate());
    if (Detailed()) {
        Centred(PL("F I S K A L N Y"));
        Centred(Settlement() ? PL("RAPORT ROZLICZENIOWY") : PL("RAPORT OKRESOWY"));
        state_.documentTitle = Settlement() ? PL("FISKALNY RAPORT ROZLICZENIOWY")
                                            : PL("FISKALNY RAPORT OKRESOWY");
    } else {
        Centred(PL("N I E F I S K A L N Y"));
        Centred(PL("ŁĄCZNY RAPORT OKRESOWY"));
        state_.documentTitle = PL("NIEFISKALNY ŁĄCZNY RAPORT OKRESOWY");
    }
    Line(PL("Od:"), state_.dateFrom.FormatDate());
    Line(PL("Do:"), state_.dateTo.FormatDate());
    // -1 stands for a number that is not set. If either end is missing, both lines are left out
    // rather than showing half a range.
    if (state_.numberFrom != -1 && state_.numberTo != -1) {
        Line(PL("Od raportu:"), Count(state_.numberFrom));
        Line(PL("Do raportu:"), Count(state_.numberTo));
    }
    if (ShowFiscalisationDate()) Line(PL("DATA FISKALIZACJI"), FiscalisationDate().FormatDate());
    Separator();
}

// Prints sales by slot, then taxes, sums, counters and the events tied to this report. The rates
// are those in force at this point of the walk, so the method must run before a later rate change
// replaces them.
void BasicReport::AddDailyReportSection(const DailyReportRecord& d, const FMIndexEntry& e,
                                        const wxArrayString& resets) {
    const VatRateCode* rates = rates_.currentRates;
    // Without invoices their amounts are left out of the sums as well as the printout, so the
    // totals agree with the lines above them.
    const bool invoices = !Has(FLAG_NO_FV_PRN);
    Line(e.date.FormatDate(), Count(e.number));
    Separator();

    // Each slot is split once: the tax lines below print the taxes of this split.
    uint8_t net[6], slotTax[6], salesTax[kVatSlotCount][6], invoiceTax[kVatSlotCount][6];
    for (int k = 0; k < kVatSlotCount; ++k) {
        // Slots skipped here leave their salesTax and invoiceTax rows unset. The tax loop below
        // reads them under the same IsTaxed test, and the two conditions must stay alike.
        if (!IsTaxed(rates[k])) continue;
        // The stored sales are gross amounts. At 23 percent, 123.00 splits into a net of 100.00,
        // printed now, and a tax of 23.00, kept for the tax loop.
        VatSplit(salesTax[k], net, d.sales[k], rates[k]);
        Line(SlotLabel(PL("SPRZEDAŻ OPODATK. PTU "), k, PL("")), Amount6(net));
        if (invoices) {
            VatSplit(invoiceTax[k], net, d.invoiceSales[k], rates[k]);
            Line(SlotLabel(PL("SPRZEDAŻ OPODATK. PTU "), k, PL("FV")), Amount6(net));
        }
    }
    for (int k = 0; k < kVatSlotCount; ++k) {
        // Exempt sales contain no tax, so the stored amount is printed without a split.
        if (rates[k] != kVatExempt) continue;
        Line(SlotLabel(PL("SPRZEDAŻ ZWOLN. "), k, PL("")), Amount(d.sales[k]));
        if (invoices) Line(SlotLabel(PL("SPRZEDAŻ ZWOLN. "), k, PL("FV")), Amount(d.invoiceSales[k]));
    }
    // Both sums have to start at zero because the BCD additions work in place. Receipts and
    // invoices go into the same pair: taxes of 23.00 and 4.60 give 27.60.
    uint8_t tax[12] = {}, gross[12] = {};
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (IsTaxed(rates[k])) {
            std::memcpy(slotTax, salesTax[k], 6);
            Line(SlotLabel(PL("KWOTA PTU "), k, PL("")), Amount6(slotTax));
            bcd_add_short(tax, slotTax);
        }
        // Added outside the IsTaxed test, so exempt slots count towards the amount due although
        // they add nothing to the tax.
        bcd_add(gross, d.sales[k], 12);
        if (invoices) {
            if (IsTaxed(rates[k])) {
                std::memcpy(slotTax, invoiceTax[k], 6);
                Line(SlotLabel(PL("KWOTA PTU "), k, PL("FV")), Amount6(slotTax));
                bcd_add_short(tax, slotTax);
            }
            bcd_add(gross, d.invoiceSales[k], 12);
        }
    }
    Line(PL("ŁĄCZNA KWOTA PTU"), Amount(tax));
    Line(PL("ŁĄCZNA NALEŻNOŚĆ"), Amount(gross));
    Line(PL("EWIDENCJA"), state_.currencyText);

    if (!Has(FLAG_NO_EJ)) AddCumulativeTotals();
    if (Has(FLAG_APTEKA_EXT)) AddDailyFees(d);

    if (d.goodsDbChanges != 0) {
        Separator();
        Line(PL("ZMIANY W BAZIE TOWAROWEJ"), Count(d.goodsDbChanges));
    }
    if (Has(FLAG_KWITY_PARKING) && d.cancelledTicketCount != 0) {
        Separator();
        Line(PL("ILOŚĆ ANULOWANYCH KWITÓW"), Count(d.cancelledTicketCount));
    }
    if (d.cancelledReceiptCount > 0) {
        Separator();
        Line(PL("ILOŚĆ PARAGONÓW ANULOWANYCH"), Count(d.cancelledReceiptCount));
        AddLabelValueLines(*lines_, PL("KWOTA PARAGONÓW ANULOWANYCH"),
                           Amount6(d.cancelledReceiptAmount), W);
    }
    // This block and the next test FLAG_APTEKA_EXT in opposite ways, so at most one runs. With the
    // flag, the fees were already broken down by AddDailyFees and only the valuations are left;
    // without it, a single fee total is printed.
    if (Has(FLAG_APTEKA) && Has(FLAG_APTEKA_EXT) && d.valuationCount != 0) {
        Separator();
        Line(PL("ILOŚĆ WYCEN"), Count(d.valuationCount));
    }
    if (Has(FLAG_APTEKA) && !Has(FLAG_APTEKA_EXT)) {
        Separator();
        if (d.valuationCount != 0) Line(PL("ILOŚĆ WYCEN"), Count(d.valuationCount));
        Line(PL("OPŁATA"), Amount6(d.feeTotal));
    }

    Separator();
    Line(PL("ILOŚĆ PARAGONÓW"), Count(d.receiptCount));
    if (invoices) {
        Separator();
        Line(PL("ILOŚĆ FAKTUR"), Count(d.invoiceCount));
    }
    Separator();
    AppendLines(*lines_, resets);

    AddEjClosures(e.number);

    // Report 1 lists no currency changes, whatever records come before it.
    if (e.number > 1) {
        for (int c : CurrencyChangesBefore(e.entry)) {
            const FMIndexEntry& change = index_[c];
            Separator();
            Line(PL("ROZPOCZĘTO PROWADZENIE EWIDENCJI"), fm_.CurrencyText(change.dataOffset));
            Line(change.date.FormatDate(), change.date.FormatTime());
            Separator();
        }
    }
}

// Prints the running totals from the accumulator, not the figures of the current day. Receipt and
// invoice lines alternate by slot, and the gross total closes the section.
void BasicReport::AddCumulativeTotals() {
    const bool head = Has(FLAG_HEAD_SEKCJA);
    const TaxAccumulator& acc = Accumulator();
    Separator();
    Centred(head ? PL("SEKCJA LICZNIKÓW NARASTAJĄCYCH")
                 : PL("TOTALIZERY STAWEK VAT (NARASTAJĄCO)"));
    auto slotLine = [&](const TaxSlot& slot, int k, bool invoice) {
        // With this flag a slot that was never set gets no line; without it every slot is listed.
        if (Has(FLAG_ONLY_ACTIVE_TOTALS) && slot.neverSet) return;
        const wxString& label = head          ? PL("LICZNIK ")
                                : slot.exempt ? PL("SPRZEDAŻ ZWOLN. ")
                                              : PL("KWOTA PTU ");
        // Each line has its own key, even for receipts and odd for invoices: slot index 2 uses 4
        // and 5. A shared key would mix up two different lines.
        totalsLines_.Add(*lines_, 2 * static_cast<size_t>(k) + invoice,
                         SlotLabel(label, k, invoice ? PL("FV ") : PL(" ")), slot.sum, INT_MAX);
    };
    for (int k = 0; k < kVatSlotCount; ++k) {
        slotLine(acc.receiptTax[k], k, false);
        if (!Has(FLAG_NO_FV_PRN)) slotLine(acc.invoiceTax[k], k, true);
    }
    AddLabelValueLines(*lines_,
                       head ? PL("LICZNIKI NARASTAJĄCE BRUTTO") : PL("ŁĄCZNA NALEŻNOŚĆ"),
                       Amount(acc.grandTotalNow.sum), W);
}

// Repeats the order of the sales section for fees: net by taxed slot, exempt slots, then taxes.
// The fee sums are separate from the sales sums and do not enter the day's amount due.
void BasicReport::AddDailyFees(const DailyReportRecord& d) {
    const VatRateCode* rates = rates_.currentRates;
    Separator();
    Centred(PL("OPŁATY WEDŁUG STAWEK VAT"));
    uint8_t net[6], slotTax[6], feeTax[12] = {}, feeGross[12] = {};
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (!IsTaxed(rates[k])) continue;
        // Only the net is wanted here, so null is passed for the tax; VatOf works the tax out in
        // the later loop.
        VatSplit(nullptr, net, d.fees[k], rates[k]);
        Line(SlotLabel(PL("OPŁATA OPODATK. PTU "), k, PL("")), Amount6(net));
    }
    for (int k = 0; k < kVatSlotCount; ++k)
        if (rates[k] == kVatExempt) Line(SlotLabel(PL("OPŁATA ZWOLN. "), k, PL("")), Amount(d.fees[k]));
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (IsTaxed(rates[k])) {
            VatOf(slotTax, d.fees[k], rates[k]);
            Line(SlotLabel(PL("OPŁATA KWOTA PTU "), k, PL("")), Amount6(slotTax));
            bcd_add_short(feeTax, slotTax);
        }
        bcd_add(feeGross, d.fees[k], 12);
    }
    Line(PL("OPŁATA ŁĄCZNA KWOTA PTU"), Amount(feeTax));
    Line(PL("OPŁATA ŁĄCZNIE"), Amount(feeGross));
}

// Lists the media closures that belong to this daily report, each with the range of daily reports
// it covers.
void BasicReport::AddEjClosures(int reportNumber) {
    if (Has(FLAG_NO_EJ)) return;
    const std::vector<EjClosure>& closures = index_.Closures();
    const bool shortDate = Has(FLAG_CLOSURE_SHORT_DATE);
    for (int d : index_.ClosuresReportedWith(reportNumber)) {
        const EjClosure& c = closures[static_cast<size_t>(d)];
        Centred(PL("ZAMKNIĘCIE NOŚNIKA KOPII ELEKTRONICZNEJ"));
        Line(PL("ZAMKNIĘTY"), c.ClosedCorrectly() ? PL("POPRAWNIE") : PL("AWARYJNIE"));
        Line(PL("DATA ZAMKNIĘCIA"), c.date.FormatDate());
        auto reportLines = [&](const wxString& label, int number) {
            const int entry = DailyEntry(number);
            // A report number with no entry in the index has no date to show, so its lines are
            // dropped and the rest of the closure is still printed.
            if (entry < 0) return;
            const FMDateTime& date = index_[entry].date;
            if (shortDate) {
                Line(label + PL(" ") + Count(number), date.FormatDate());
            } else {
                Line(label, Count(number));
                Line(date.FormatDate(), date.FormatTime());
            }
        };
        // A medium starts with the report after the last one on the medium before it: a previous
        // last report of 40 gives 41. The first closure has no predecessor and starts at 1, which
        // also keeps the index from going below zero.
        const int from = d > 0 ? closures[static_cast<size_t>(d) - 1].lastReport + 1 : 1;
        reportLines(PL("OD RAPORTU DOBOWEGO"), from);
        reportLines(PL("DO RAPORTU DOBOWEGO"), c.lastReport);
        Separator();
    }
}

// Called only for a detailed report, where the daily sections separate the opening header from the
// totals, so the range is stated again.
void BasicReport::AddSummaryTitle() {
    Centred(Settlement() ? PL("ŁĄCZNY RAPORT OKRESOWY ROZLICZENIOWY")
                         : PL("ŁĄCZNY RAPORT OKRESOWY"));
    Line(PL("Od:"), state_.dateFrom.FormatDate());
    Line(PL("Do:"), state_.dateTo.FormatDate());
    if (state_.numberFrom != -1 && state_.numberTo != -1) {
        Line(PL("Od raportu:"), Count(state_.numberFrom));
        Line(PL("Do raportu:"), Count(state_.numberTo));
    }
    Separator();
}

// Prints the sums of the whole period. The masks in rates_ choose the lines: activeMask the net
// lines, exemptMask the joint exempt line, nonzeroMask the tax lines. A slot can therefore have a
// net line and no tax line.
void BasicReport::AddTotals() {
    const PeriodTotals& t = totals_;
    const bool invoices = !Has(FLAG_NO_FV_PRN);
    uint8_t sumGross[12] = {}, sumTax[12] = {}, net[12];
    // Net is the summed gross less the summed tax, for example 123.00 - 23.00 = 100.00. A fresh
    // split of the summed gross could round differently and no longer match the tax line. The net
    // buffer is overwritten by each call.
    auto netOf = [&net](const PeriodBlock& b, int k) {
        std::memcpy(net, b.gross[k], 12);
        bcd_sub(net, b.tax[k], 12);
        return Amount(net);
    };
    auto changeMark = [this](int k) {
        // Bit k stands for slot k, so a mask of binary 101 puts a plus on A and C. The other slots
        // get a space to keep the width.
        return rates_.changedMask & (1u << k) ? PL("+") : PL(" ");
    };
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (!(rates_.activeMask & (1u << k))) continue;
        Line(SlotLabel(PL("SPRZED. OPODATK. PTU "), k, PL("")), netOf(t.receipts, k));
        bcd_add(sumGross, t.receipts.gross[k], 12);
        if (invoices) {
            Line(SlotLabel(PL("SPRZED. OPODATK. PTU "), k, PL("FV")), netOf(t.invoices, k));
            bcd_add(sumGross, t.invoices.gross[k], 12);
        }
    }
    // Exempt slots share one sum for the period, so they get one line that names their letters.
    if (rates_.exemptMask) {
        Line(PL("SPRZED. ZWOLN. ") + ExemptLetters(false), Amount(t.receipts.exemptGross));
        bcd_add(sumGross, t.receipts.exemptGross, 12);
        if (invoices) {
            Line(PL("SPRZED. ZWOLN. ") + ExemptLetters(true), Amount(t.invoices.exemptGross));
            bcd_add(sumGross, t.invoices.exemptGross, 12);
        }
    }
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (!(rates_.nonzeroMask & (1u << k))) continue;
        Line(PL("KWOTA PTU ") + Letter(k) + changeMark(k), Amount(t.receipts.tax[k]));
        bcd_add(sumTax, t.receipts.tax[k], 12);
        if (invoices) {
            Line(SlotLabel(PL("KWOTA PTU "), k, PL("FV")) + changeMark(k), Amount(t.invoices.tax[k]));
            bcd_add(sumTax, t.invoices.tax[k], 12);
        }
    }
    Line(PL("ŁĄCZNA KWOTA PTU"), Amount(sumTax));
    Line(PL("ŁĄCZNA NALEŻNOŚĆ"), Amount(sumGross));
    Line(PL("EWIDENCJA"), state_.currencyText);
    if (t.ramResetCount > 0) Line(PL("ZEROWANIE RAM"), Count(t.ramResetCount));
    if (t.goodsDbChanges > 0) Line(PL("ZMIANY W BAZIE TOWAROWEJ"), Count(t.goodsDbChanges));
    // Printed even when it is zero, unlike the optional counts around it.
    Line(PL("ILOŚĆ PARAGONÓW"), Count(t.receipts.documentCount));
    if (t.receipts.cancelledCount > 0) {
        Line(PL("ILOŚĆ PARAGONÓW ANULOWANYCH"), Count(t.receipts.cancelledCount));
        AddLabelValueLines(*lines_, PL("KWOTA PARAGONÓW ANULOWANYCH"),
                           Amount(t.receipts.cancelledAmount), W);
    }
    if (Has(FLAG_KWITY_PARKING) && t.cancelledTicketCount > 0)
        Line(PL("ILOŚĆ ANULOWANYCH KWITÓW"), Count(t.cancelledTicketCount));
    if (invoices && t.invoices.documentCount > 0)
        Line(PL("ILOŚĆ FAKTUR"), Count(t.invoices.documentCount));
    if (Has(FLAG_APTEKA)) {
        if (t.valuationCount > 0) Line(PL("ILOŚĆ WYCEN"), Count(t.valuationCount));
        if (Has(FLAG_APTEKA_EXT)) {
            // New sums for the fees: the sales totals are already printed and must not take these
            // amounts in.
            uint8_t feeGross[12] = {}, feeTax[12] = {};
            for (int k = 0; k < kVatSlotCount; ++k) {
                if (!(rates_.activeMask & (1u << k))) continue;
                Line(SlotLabel(PL("OPŁATA OPODATK. PTU "), k, PL("")), netOf(t.fees, k));
                bcd_add(feeGross, t.fees.gross[k], 12);
            }
            if (rates_.exemptMask) {
                Line(PL("OPŁATA ZWOLN. ") + ExemptLetters(false), Amount(t.fees.exemptGross));
                bcd_add(feeGross, t.fees.exemptGross, 12);
            }
            for (int k = 0; k < kVatSlotCount; ++k) {
                if (!(rates_.nonzeroMask & (1u << k))) continue;
                Line(PL("OPŁATA KWOTA PTU ") + Letter(k) + changeMark(k), Amount(t.fees.tax[k]));
                bcd_add(feeTax, t.fees.tax[k], 12);
            }
            Line(PL("OPŁATA ŁĄCZNA KWOTA PTU"), Amount(feeTax));
            Line(PL("OPŁATA ŁĄCZNE"), Amount(feeGross));
        } else {
            Line(PL("OPŁATA"), Amount(t.feeTotal));
        }
    }
}

void BasicReport::AddEjMedia() {
    int media = 0, damaged = 0;
    CountEjMedia(true, media, damaged);
    Line(PL("ILOŚĆ El. NOŚNIKÓW DANYCH"), Count(media));
    Line(PL("ILOŚĆ USZKODZONYCH NOŚNIKÓW DANYCH"), Count(damaged));
}

// Uses the first read-only record. With none, the index is negative and neither the lines nor the
// separator are written.
void BasicReport::AddReadOnlyState() {
    const int ro = index_.FirstOf(KIND_READ_ONLY);
    if (ro < 0) return;
    const FMDateTime& date = index_[ro].date;
    lines_->Add(PL("Data i czas przejścia w stan"));
    Line(PL("TYLKO DO ODCZYTU"), date.FormatDate() + L"," + date.FormatTime().Left(5));
    Separator();
}

void BasicReport::AddReportFooter() {
    // The clock is read once, so the date and time on this line cannot fall on either side of
    // midnight.
    const FMDateTime now = ReportNow();
    Line(wxString(), now.FormatDate() + L" " + now.FormatTime().Left(5));
    const wxString unique = fm_.UniqueNumberText(-1);
    if (Detailed()) {
        // Centred before the symbol is marked, so the centring works on the plain text.
        const wxString line = CentreLine(PL("PL ") + unique);
        lines_->Add(Settlement() ? MarkSymbolAtText(line) : line);
    } else {
        const wxArrayString words = wxStringTokenize(unique, L" ");
        // The summary shows only the second word of the unique number. A number of one word gives
        // no line at all.
        if (words.size() > 1) Centred(PL("     ") + words[1]);
    }
    for (int i = 0; i < 5; ++i) lines_->Add(PL(" "));
}
