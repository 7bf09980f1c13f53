/*
 * Prints the report of one segment of a cash register's memory. AddSegmentReport writes the
 * header, lets WalkSegment call OnRates, OnReset and OnDaily in record order, and ends with the
 * totals and footer. OnDaily adds every daily report to totals_ in both modes, while its printed
 * section appears only in a detailed report. The rate set filled during the walk also decides
 * which lines the totals show, so AddTotals has to come after it. Resets are looked up by scanning
 * the records around a report, not remembered between calls.
 */
#include "cash_report_body.h"

#include "tax_accumulator.h"
#include "vat_rate_lines.h"

#include "catalog/device_descriptor.h"
#include "core/bcd.h"
#include "core/device_line.h"
#include "core/report_clock.h"
#include "core/report_lines.h"
#include "core/ui_text.h"

#include <wx/tokenzr.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {
constexpr int W = ReportLineWidth;
// How far after a RAM reset its mark (a kind-8 record) is looked for.
constexpr int kMarkLookahead = 1999;
// The notice appears once this number is reached, not only when it is passed.
constexpr int kRamResetLimit = 10;

ShortText Amount6(const uint8_t* v) { return BcdShortText(v, 2, 6); }
ShortText Amount12(const uint8_t* v) { return BcdShortText(v, 2, 12); }
ShortText Count(long long n) { return CountText(n); }
wxString Letter(int k) { return wxString(wxUniChar('A' + k)); }
// A rate of zero counts as taxed here; code that wants no tax line for it has to test for 0 as
// well.
bool Taxed(VatRateCode r) { return r != kVatExempt && r != kVatUnused; }
wxString HourMinute(const FMDateTime& d) { return d.FormatTime().Left(5); }
// The unsigned comparison ranks a negative count of seconds after ordinary dates.
bool NotAfter(const FMDateTime& a, const FMDateTime& b) {
    return static_cast<uint64_t>(a.seconds) <= static_cast<uint64_t>(b.seconds);
}
// Daily reports among the segment's records.
size_t DailyCountIn(const FM_Kapra& fm, const ReportParams& segment) {
    // Both ends of the segment are included. The comparison adds 1 for a daily report and 0 for
    // any other record.
    size_t count = 0;
    CashRecordRef r;
    for (int i = segment.firstRecordIndex; i <= segment.lastRecordIndex && fm.RecordAt(i, r); ++i)
        count += r.kind == CASH_DAILY_REPORT;
    return count;
}
}  // namespace

// room_ is set up from the constructor's parameters, not from the members, so it does not depend
// on the order in which those are declared.
CashReportBody::CashReportBody(const FM_Kapra& fm, ReportParams& state, wxArrayString& lines)
    : fm_(fm), state_(state), lines_(lines), room_(DailyCountIn(fm, state)) {}

void CashReportBody::Line(const wxString& label, const wxString& value) {
    AddLabelValueLines(lines_, label, value, INT_MAX);
}

void CashReportBody::Line(const wxString& label, const ShortText& value) {
    AddLabelValueLines(lines_, label, value, INT_MAX);
}

void CashReportBody::Centred(const wxString& text) { AddCentred(lines_, text, W); }

void CashReportBody::Separator() { AddSeparator(lines_, true); }

void CashReportBody::AddSegmentReport() {
    AddReportHeader();
    // Leaves the header lines out of the first daily report's item count.
    countFrom_ = lines_.size();
    WalkSegment(fm_, state_, rateSet_, *this);

    if (Detailed()) AddSummaryHeader();
    AddTotals(totals_, rateSet_);
    if (!Has(FLAG_NO_EJ)) {
        // Both figures are fixed: one medium and none damaged, with no record consulted.
        Line(PL("ILOŚĆ El. NOŚNIKÓW DANYCH"), Count(1));
        Line(PL("ILOŚĆ USZKODZONYCH NOŚNIKÓW DANYCH"), Count(0));
    }
    int ramResets = 0;
    // Goes through the whole memory, not just the segment, so resets outside the requested range
    // count towards the limit.
    for (const FiscalRecord& rec : fm_.Records())
        if (rec.TYPE == CASH_RAM_RESET) ++ramResets;
    if (ramResets >= kRamResetLimit) {
        Separator();
        Line(PL("PRZEKROCZONO LIMIT ZEROWAŃ RAM"), wxString());
    }
    Separator();
    if (fm_.IsReadOnly()) {
        FMDateTime d;
        // Stops at the first read-only record, so a later one cannot change the date shown.
        for (const FiscalRecord& rec : fm_.Records()) {
            if (rec.TYPE == CASH_READ_ONLY) {
                d = rec.DATE;
                break;
            }
        }
        lines_.Add(PL("Data i czas przejścia w stan"));
        Line(PL("TYLKO DO ODCZYTU"), d.FormatDate() + L"," + HourMinute(d));
        Separator();
    }
    AddReportFooter();
}

// A null record means rates that come without a date of change, and none is passed on.
void CashReportBody::OnRates(const CashRecordRef* r, const VatRateCode rates[kVatSlotCount],
                             const RateSet&) {
    if (!Detailed()) return;
    AddVatRateLines(lines_, rates, r ? &r->date : nullptr);
    Separator();
}

// A summary only counts resets. A detailed report leaves a reset to the OnDaily call that will
// list it and prints here only what no later record picks up, so no reset appears twice.
void CashReportBody::OnReset(const CashRecordRef& r, const RateSet&) {
    if (!Detailed())
        totals_.ramResetCount += 1;
    else if (!ListedLater(r.index))
        AddRamReset(lines_, r.index);
}

// In a detailed report the section is printed first, and then the amounts are added to the period
// in either mode. The rates passed in are those of this report, which the sums need to sort slots
// into taxed and exempt.
void CashReportBody::OnDaily(const CashRecordRef& r, const DailyReportRecord& record,
                             const RateSet& inForce) {
    if (Detailed()) {
        room_.BeforeItem(lines_);
        // The RAM resets since the previous daily report, oldest first.
        std::vector<int> resets;
        CashRecordRef before;
        // Runs backwards to the previous daily report, even past the start of the segment. With
        // daily reports at 10 and 15 and resets at 12 and 13, it collects 13 and 12, and the
        // reversed loop below prints 12 first.
        for (int j = r.index - 1; j >= 0 && fm_.RecordAt(j, before); --j) {
            if (before.kind == CASH_DAILY_REPORT) break;
            if (before.kind == CASH_RAM_RESET) resets.push_back(j);
        }
        wxArrayString ramLines;
        for (auto j = resets.rbegin(); j != resets.rend(); ++j) AddRamReset(ramLines, *j);
        AddDailyReportSection(record, ramLines, r, inForce);
        // Counted before the line itself is added, so the line is not part of its own range.
        Line(PL("ILOŚĆ POZYCJI"), Count(CountItemsFrom(lines_, countFrom_, false)));
        Separator();
        if (!Has(FLAG_NO_EJ)) {
            Centred(PL("SHA-1 DANYCH DOBOWYCH"));
            // An empty line stands where the digest text would be.
            lines_.Add(wxString());
            Separator();
        }
        // Moved past the count and digest lines so that the next report does not count them.
        countFrom_ = lines_.size();
        totals_.ramResetCount += static_cast<int32_t>(resets.size());
    }
    AddToPeriodTotals(totals_, record, inForce);
}

// Looks for any later daily report or currency change that is not after the end of the range. It
// does not stop at the first one that is too late, so records out of date order are still found.
bool CashReportBody::ListedLater(int i) const {
    CashRecordRef r;
    for (int j = i + 1; fm_.RecordAt(j, r); ++j) {
        if ((r.kind == CASH_DAILY_REPORT || r.kind == CASH_CURRENCY) &&
            NotAfter(r.date, state_.dateTo))
            return true;
    }
    return false;
}

bool CashReportBody::IsMarkedRamReset(int i) const {
    CashRecordRef r;
    // The search ends at the next reset or daily report, so a mark belongs to the nearest reset
    // before it. For a reset at 50 it covers 51 to 2049 at most.
    for (int j = i + 1; j <= i + kMarkLookahead && fm_.RecordAt(j, r); ++j) {
        if (r.kind == CASH_KIND_8) return true;
        if (r.kind == CASH_RAM_RESET || r.kind == CASH_DAILY_REPORT) return false;
    }
    return false;
}

void CashReportBody::AddRamReset(wxArrayString& out, int i) const {
    CashRecordRef ref;
    fm_.RecordAt(i, ref);
    CashRamReset reset;
    // A reset that cannot be decoded is still listed with its date and number, only without
    // letters.
    const wxString letters = fm_.DecodeRamReset(i, reset) ? reset.letters : wxString();
    AddRamResetLines(out, ref, IsMarkedRamReset(i), letters);
}

void CashReportBody::AddRamResetLines(wxArrayString& out, const CashRecordRef& ref, bool marked,
                                      const wxString& letters) {
    // The mark is always one character wide, which keeps the letters in the same column.
    out.Add(LabelValue(PL("ZEROWANIE RAM ") + (marked ? L"*" : L" ") + letters,
                       ref.date.FormatDate(), W));
    out.Add(LabelValue(Count(ref.number), HourMinute(ref.date), W));
    AddSeparator(out, true);
}

// Takes the fiscalisation text and date from the first such record. The title is also stored in
// state_, from where BuildPeriodicReport passes it on.
void CashReportBody::AddReportHeader() {
    bool fiscalised = false;
    FMDateTime fiscalisationDate;
    wxString fiscalisationText;
    for (const FiscalRecord& rec : fm_.Records()) {
        if (rec.TYPE != CASH_FISCALISATION) continue;
        fiscalised = true;
        fiscalisationDate = rec.DATE;
        if (!rec.FIELDS.empty()) fiscalisationText = rec.FIELDS[0].SVALUE;
        break;
    }
    // This mode treats a run of line breaks as one, so empty lines in the header text are dropped.
    wxStringTokenizer pieces(state_.headerText, L"\r\n", wxTOKEN_STRTOK);
    while (pieces.HasMoreTokens()) lines_.Add(RenderDeviceLine(pieces.GetNextToken()));
    // A memory never fiscalised has no text and no date to show.
    if (fiscalised) Centred(fiscalisationText);
    lines_.Add(ReportNow().FormatDate());
    if (Detailed()) {
        Centred(PL("F I S K A L N Y"));
        Centred(PL("RAPORT OKRESOWY"));
        state_.documentTitle = PL("FISKALNY RAPORT OKRESOWY");
    } else {
        Centred(PL("N I E F I S K A L N Y"));
        Centred(PL("ŁĄCZNY RAPORT OKRESOWY"));
        state_.documentTitle = PL("NIEFISKALNY ŁĄCZNY RAPORT OKRESOWY");
    }
    Line(PL("Od:"), state_.dateFrom.FormatDate());
    Line(PL("Do:"), state_.dateTo.FormatDate());
    if (state_.numberFrom != -1 && state_.numberTo != -1) {
        Line(PL("Od raportu:"), Count(state_.numberFrom));
        Line(PL("Do raportu:"), Count(state_.numberTo));
    }
    // Shown when the range starts with report 1 or when the fiscalisation is not earlier than the
    // start date. A range starting one day after it, at report 4, gets no such line.
    if (fiscalised && (state_.numberFrom == 1 || !(fiscalisationDate < state_.dateFrom)))
        Line(PL("DATA FISKALIZACJI"), fiscalisationDate.FormatDate());
    Separator();
}

// Prints the receipts of one day by slot, then the sums, counters and events. There are no invoice
// lines except in the cumulative counters.
void CashReportBody::AddDailyReportSection(const DailyReportRecord& record,
                                           const wxArrayString& ramLines,
                                           const CashRecordRef& ref, const RateSet& rateSet) {
    const VatRateCode* rates = rateSet.currentRates;
    Line(ref.date.FormatDate(), Count(ref.number));
    Separator();
    uint8_t net[6], tax[6];
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (!Taxed(rates[k])) continue;
        // Only the net is kept; the tax is worked out again below. At 23 percent, 123.00 gives a
        // net of 100.00 here and a tax of 23.00 there.
        VatSplit(nullptr, net, record.sales[k], rates[k]);
        Line(slotLabels_.Get(PL("SPRZEDAŻ OPODATK. PTU "), k, PL("")), Amount6(net));
    }
    for (int k = 0; k < kVatSlotCount; ++k)
        if (rates[k] == kVatExempt)
            Line(slotLabels_.Get(PL("SPRZEDAŻ ZWOLN. "), k, PL("")), Amount12(record.sales[k]));
    uint8_t taxSum[6] = {}, gross[12] = {};
    for (int k = 0; k < kVatSlotCount; ++k) {
        // Comes before the test that skips slots, so exempt and zero-rated sales still count
        // towards the amount due.
        bcd_add(gross, record.sales[k], 12);
        // A zero rate has a net line above but gets no tax line.
        if (!Taxed(rates[k]) || rates[k] == 0) continue;
        VatOf(tax, record.sales[k], rates[k]);
        Line(slotLabels_.Get(PL("KWOTA PTU "), k, PL("")), Amount6(tax));
        bcd_add(taxSum, tax, 6);
    }
    Line(PL("ŁĄCZNA KWOTA PTU"), Amount6(taxSum));
    Line(PL("ŁĄCZNA NALEŻNOŚĆ"), Amount12(gross));
    Line(PL("EWIDENCJA"), state_.currencyText);
    if (!Has(FLAG_NO_EJ)) AddCumulativeCounters();
    if (record.goodsDbChanges > 0) {
        Separator();
        Line(PL("ZMIANY W BAZIE TOWAROWEJ"), Count(record.goodsDbChanges));
    }
    if (Has(FLAG_KWITY_PARKING) && record.cancelledTicketCount > 0) {
        Separator();
        Line(PL("ILOŚĆ ANULOWANYCH KWITÓW"), Count(record.cancelledTicketCount));
    }
    if (record.cancelledReceiptCount > 0) {
        Separator();
        Line(PL("ILOŚĆ ANULOWANYCH PARAGONÓW"), Count(record.cancelledReceiptCount));
        Line(PL("KWOTA ANULOWANYCH PARAGONÓW"), Amount6(record.cancelledReceiptAmount));
    }
    Separator();
    Line(PL("ILOŚĆ PARAGONÓW"), Count(record.receiptCount));
    Separator();
    AppendLines(lines_, ramLines);
    AddCurrencyChangesBefore(ref.index);
}

void CashReportBody::AddCumulativeCounters() {
    // Dereferenced without a test, so the state must carry an accumulator whenever the electronic
    // journal lines are printed.
    const TaxAccumulator& acc = *state_.accumulator;
    const bool head = Has(FLAG_HEAD_SEKCJA);
    Separator();
    Centred(head ? PL("SEKCJA LICZNIKÓW NARASTAJĄCYCH")
                 : PL("TOTALIZERY STAWEK VAT (NARASTAJĄCO)"));
    const auto slotLines = [&](const TaxSlot* slots, const wxString& suffix, size_t firstKey) {
        for (int k = 0; k < kVatSlotCount; ++k) {
            const TaxSlot& e = slots[k];
            const wxString& prefix = head       ? PL("LICZNIK ")
                                     : e.exempt ? PL("SPRZEDAŻ ZWOLN. ")
                                                : PL("KWOTA PTU ");
            totalsLines_.Add(lines_, firstKey + static_cast<size_t>(k), slotLabels_.Get(prefix, k, suffix),
                             e.sum, INT_MAX);
        }
    };
    // All receipt lines come before the invoice lines. Invoice keys start at kVatSlotCount, just
    // after the last receipt key, so the two groups do not overlap.
    slotLines(acc.receiptTax, PL(" "), 0);
    slotLines(acc.invoiceTax, PL("FV "), kVatSlotCount);
    AddLabelValueLines(lines_,
                       head ? PL("LICZNIKI NARASTAJĄCE BRUTTO") : PL("ŁĄCZNA NALEŻNOŚĆ"),
                       Amount12(acc.grandTotalNow.sum), W);
}

void CashReportBody::AddCurrencyChangesBefore(int i) {
    CashRecordRef r;
    // Goes back to the previous daily report, so several changes are listed newest first. Record 0
    // is never looked at.
    for (int j = i - 1; j >= 1 && fm_.RecordAt(j, r); --j) {
        if (r.kind == CASH_DAILY_REPORT) break;
        if (r.kind != CASH_CURRENCY) continue;
        wxString currency;
        fm_.FirstTextField(j, currency);
        Line(PL("ROZPOCZĘTO PROWADZENIE EWIDENCJI"), currency.Upper());
        Line(r.date.FormatDate(), HourMinute(r.date));
        Separator();
    }
}

void CashReportBody::AddSummaryHeader() {
    Centred(PL("ŁĄCZNY RAPORT OKRESOWY"));
    Line(PL("Od:"), state_.dateFrom.FormatDate());
    Line(PL("Do:"), state_.dateTo.FormatDate());
    if (state_.numberFrom != -1 && state_.numberTo != -1) {
        Line(PL("Od raportu:"), Count(state_.numberFrom));
        Line(PL("Do raportu:"), Count(state_.numberTo));
    }
    Separator();
}

// The masks choose the lines, as each slot's rate may have changed during the period. The amount
// due is built from the same slots that are printed, so it equals the net lines plus the tax.
void CashReportBody::AddTotals(const PeriodTotals& t, const RateSet& rates) {
    uint8_t gross[12] = {}, tax[12] = {};
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (!(rates.activeMask & (1u << k))) continue;
        bcd_add(gross, t.receipts.gross[k], 12);
        uint8_t net[12];
        std::memcpy(net, t.receipts.gross[k], 12);
        // Subtracting the summed tax makes net and tax add up to the gross exactly, which a new
        // split of the sum might not.
        bcd_sub(net, t.receipts.tax[k], 12);
        Line(PL("SPRZED. OPODATK. PTU ") + Letter(k), Amount12(net));
    }
    if (rates.exemptMask != 0) {
        wxString letters;
        for (int k = 0; k < kVatSlotCount; ++k) {
            if (!(rates.exemptMask & (1u << k))) continue;
            // The comma goes before every letter but the first: bits 3 and 6 give "D,G".
            if (!letters.empty()) letters += L",";
            letters += Letter(k);
        }
        Line(PL("SPRZED. ZWOLN. ") + letters, Amount12(t.receipts.exemptGross));
        bcd_add(gross, t.receipts.exemptGross, 12);
    }
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (!(rates.nonzeroMask & (1u << k))) continue;
        // A plus marks a slot whose rate changed; the space keeps the width equal for the others.
        const wxString mark = (rates.changedMask & (1u << k)) ? L"+" : L" ";
        Line(PL("KWOTA PTU ") + Letter(k) + mark, Amount12(t.receipts.tax[k]));
        bcd_add(tax, t.receipts.tax[k], 12);
    }
    Line(PL("ŁĄCZNA KWOTA PTU"), Amount12(tax));
    Line(PL("ŁĄCZNA NALEŻNOŚĆ"), Amount12(gross));
    Line(PL("EWIDENCJA"), state_.currencyText);
    if (t.ramResetCount > 0) Line(PL("ZEROWANIE RAM"), Count(t.ramResetCount));
    if (t.goodsDbChanges > 0) Line(PL("ZMIANY W BAZIE TOWAROWEJ"), Count(t.goodsDbChanges));
    Line(PL("ILOŚĆ PARAGONÓW"), Count(t.receipts.documentCount));
    if (t.receipts.cancelledCount > 0) {
        Line(PL("ILOŚĆ ANULOWANYCH PARAGONÓW"), Count(t.receipts.cancelledCount));
        Line(PL("KWOTA ANULOWANYCH PARAGONÓW"), Amount12(t.receipts.cancelledAmount));
    }
    if (Has(FLAG_KWITY_PARKING) && t.cancelledTicketCount > 0)
        Line(PL("ILOŚĆ ANULOWANYCH KWITÓW"), Count(t.cancelledTicketCount));
}

void CashReportBody::AddReportFooter() {
    Line(wxString(), HourMinute(ReportNow()));
    if (Detailed()) {
        Centred(PL("PL ") + fm_.UniqueNumber());
    } else {
        // The summary prints just the second part of the unique number, and nothing if there is no
        // second part.
        const wxArrayString pieces = wxStringTokenize(fm_.UniqueNumber(), L" ", wxTOKEN_STRTOK);
        if (pieces.size() > 1) Centred(PL("     ") + pieces[1]);
    }
    for (int i = 0; i < 5; ++i) lines_.Add(PL(" "));
}

void CashReportBody::AddToPeriodTotals(PeriodTotals& totals, const DailyReportRecord& record,
                                       const RateSet& rates) {
    // A cash register's daily report carries receipts only, so the common sum
    // without device flags is exactly this report's rule.
    totals.AddDailyReport(record, rates, 0);
}
