/*
 * Keeps the totals and answers the lookups that the printer layouts need while a segment is
 * walked. The constructor works from an already selected segment and precomputes, for each index
 * entry, what still follows it. WalkSegment then hands records to the private handlers, which call
 * the layout's hooks and keep the totals in step. The lookups step through neighbouring entries to
 * tie resets, marks and currency changes to a report, and the remaining helpers format values as
 * text.
 */
#include "printer_report_body.h"

#include "tax_walks.h"

#include "catalog/device_descriptor.h"
#include "core/bcd.h"
#include "core/device_line.h"
#include "core/ui_text.h"

#include <cwchar>

PrinterReportBody::PrinterReportBody(const PrinterIndex& index, ReportParams& state)
    : index_(index),
      fm_(index.fm),
      state_(state),
      flags_(index.fm.Flags()),
      workMode_(index.fm.CurrentWorkMode()),
      room_(static_cast<size_t>(index.DailyCountIn(state.firstRecordIndex, state.lastRecordIndex))) {
    const int fiscal = index_.FirstOf(KIND_FISCALISATION);
    if (fiscal >= 0) {
        taxNumber_ = fm_.ReadText(index_[fiscal].dataOffset, FM_SolvarEV::kTextLength);
        fiscalisationDate_ = index_[fiscal].date;
    }
    GrandTotalAtCurrencyChange(fm_, state_.firstRecordIndex, grandTotalAtCurrency_);

    const int n = index_.size();
    // One element more than the index has, left at 0, so that looking one past the last entry is
    // valid.
    dailyAheadWithin_.assign(static_cast<size_t>(n) + 1, 0);
    currencyAheadWithin_.assign(static_cast<size_t>(n) + 1, 0);
    // Filled from the end, so each element tells whether its own entry or a later one qualifies.
    // With daily reports at entries 5 and 8 and only the first dated by the segment end, elements
    // 0 to 5 are set and the rest are 0.
    for (int i = n - 1; i >= 0; --i) {
        const FMIndexEntry& e = index_[i];
        const bool within = e.date.seconds <= state_.dateTo.seconds;
        dailyAheadWithin_[i] = dailyAheadWithin_[i + 1] || (e.kind == KIND_DAILY_REPORT && within);
        currencyAheadWithin_[i] = currencyAheadWithin_[i + 1] || (e.kind == KIND_CURRENCY && within);
    }
}

void PrinterReportBody::OnRates(const FMIndexEntry* e, const VatRateCode rates[kVatSlotCount],
                                const RateSet&) {
    OnVatChange(e, rates);
}

void PrinterReportBody::OnReset(const FMIndexEntry& e, const RateSet&) {
    // A brief report counts each reset here. A detailed one counts only resets with no qualifying
    // report or currency change after them; the others are left to a later section.
    if (!Detailed()) {
        ++totals_.ramResetCount;
    } else if (!ResetStaysForLater(e.entry)) {
        OnLoneRamReset(e.entry);
        ++totals_.ramResetCount;
    }
}

void PrinterReportBody::OnDaily(const FMIndexEntry& e, const DailyReportRecord& d,
                                const RateSet& inForce) {
    // Room is made before the layout adds its lines. The totals grow only after the layout's hook,
    // so within OnDailyReport they don't yet include this report.
    if (Detailed()) room_.BeforeItem(WalkLines());
    OnDailyReport(e, d);
    totals_.AddDailyReport(d, inForce, flags_);
}

bool PrinterReportBody::ResetStaysForLater(int n) const {
    return dailyAheadWithin_[static_cast<size_t>(n) + 1] ||
           currencyAheadWithin_[static_cast<size_t>(n) + 1];
}

std::vector<int> PrinterReportBody::ResetsBefore(int n) const {
    std::vector<int> resets;
    // Other kinds are passed over: with a report at 10, resets at 11 and 13, rates at 12 and a
    // report at 14, asking for 14 gives 11 and 13.
    for (int i = n - 1; index_.Has(i); --i) {
        if (index_[i].kind == KIND_DAILY_REPORT) break;
        if (index_[i].kind == KIND_RAM_RESET) resets.insert(resets.begin(), i);
    }
    return resets;
}

RamResetRecord PrinterReportBody::DecodeReset(const FMIndexEntry& e) const {
    RamResetRecord r;
    // A failed decode may leave r partly filled, so it is replaced as a whole before the letter is
    // set.
    if (!fm_.DecodeRamReset(e.dataOffset, r)) {
        r = RamResetRecord();
        r.letter = '?';
    }
    return r;
}

bool PrinterReportBody::MarkedByTables(int n) const {
    // Starts at the entry before n, so a reset never reports its own mark; with no report or reset
    // ahead the answer is false.
    for (int i = n - 1; index_.Has(i); --i) {
        if (index_[i].kind == KIND_DAILY_REPORT) return fm_.DailyMarked(index_[i].number);
        if (index_[i].kind == KIND_RAM_RESET) return fm_.ResetMarked(index_[i].number);
    }
    return false;
}

bool PrinterReportBody::MarkedByCompanion(int n) const {
    for (int i = n + 1; index_.Has(i); ++i) {
        const int kind = index_[i].kind;
        if (kind == KIND_RAM_RESET_COMPANION) return true;
        if (kind == KIND_RAM_RESET || kind == KIND_DAILY_REPORT) return false;
    }
    return false;
}

std::vector<int> PrinterReportBody::CurrencyChangesBefore(int e) const {
    std::vector<int> changes;
    for (int i = e - 1; i >= 1 && index_.Has(i); --i) {
        if (index_[i].kind == KIND_DAILY_REPORT) break;
        if (index_[i].kind == KIND_CURRENCY) changes.push_back(i);
    }
    return changes;
}

// Closed media count when their reports overlap the segment's, and at most one open medium is
// added after the last closure. The early exit relies on closures being in ascending order of
// lastReport.
void PrinterReportBody::CountEjMedia(bool basicFirstMedium, int& media, int& damaged) const {
    int firstNo = -1, maxNo = -1;
    for (int n = state_.firstRecordIndex; n <= state_.lastRecordIndex && index_.Has(n); ++n) {
        if (index_[n].kind != KIND_DAILY_REPORT) continue;
        const int number = index_[n].number;
        if (firstNo < 0 || number < firstNo) firstNo = number;
        if (number > maxNo) maxNo = number;
    }
    // A medium is open while the high four bits of its byte are zero. The argument counts from 0,
    // hence the number less one below.
    auto open = [this](int mediumEntry) { return (fm_.DailyMediumByte(mediumEntry) & 0xF0) == 0; };
    media = damaged = 0;
    const std::vector<EjClosure>& closures = index_.Closures();
    for (size_t d = 0; d < 1830; ++d) {
        if (d >= closures.size()) {
            bool isOpen = false;
            if (d > 0) {
                const int last = closures[d - 1].lastReport;
                for (int i = 0; i < index_.size() && !isOpen; ++i)
                    isOpen = index_[i].kind == KIND_DAILY_REPORT && index_[i].number > last &&
                             open(index_[i].number - 1);
            } else if (basicFirstMedium) {
                isOpen = maxNo >= 1 && open(maxNo - 2);
            } else {
                for (int j = maxNo - 1; j >= firstNo && !isOpen; --j) isOpen = open(j);
            }
            if (isOpen) ++media;
            break;
        }
        const EjClosure& c = closures[d];
        // With lastReport 20 and closedAfter 10, a segment of reports 15 to 25 counts the medium,
        // since 20 >= 15 and 24 >= 10. A segment of 3 to 8 doesn't, since 7 < 10.
        if (c.lastReport >= firstNo && maxNo - 1 >= c.lastReport - c.closedAfter) {
            ++media;
            if (!c.ClosedCorrectly()) ++damaged;
        }
        if (maxNo - 1 < c.lastReport) break;
    }
}

bool PrinterReportBody::ShowFiscalisationDate() const {
    // Without a fiscalisation record there is no date to show.
    if (!fiscalisationDate_.IsSet()) return false;
    // Shown when the segment begins with report 1 or the fiscalisation is not older than its
    // start.
    return state_.numberFrom == 1 || fiscalisationDate_.seconds >= state_.dateFrom.seconds;
}

wxArrayString PrinterReportBody::DeviceHeaderLines() const {
    wxArrayString pieces;
    const wxString& text = state_.headerText;
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find(L'\n', start);
        pieces.Add(text.substr(start, nl == wxString::npos ? wxString::npos : nl - start));
        if (nl == wxString::npos) break;
        start = nl + 1;
    }
    wxArrayString lines;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const wxString line = RenderDeviceLine(pieces[i]);
        // Drops a last piece that holds characters but renders to nothing, while a truly empty
        // last piece, as after a closing line break, still yields a line.
        if (i + 1 == pieces.size() && line.empty() && !pieces[i].empty()) continue;
        lines.Add(line);
    }
    return lines;
}

// Reads the masks gathered so far, so the list is complete only after the walk. Mask 0x42 gives
// "B,G", or "BFV,GFV" for invoices.
wxString PrinterReportBody::ExemptLetters(bool invoices) const {
    wxString letters;
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (!(rates_.exemptMask & (1u << k))) continue;
        if (!letters.empty()) letters += L",";
        letters += Letter(k);
        if (invoices) letters += L"FV";
    }
    return letters;
}

ShortText PrinterReportBody::Amount(const uint8_t* value12) { return BcdShortText(value12, 2, 12); }
ShortText PrinterReportBody::Amount6(const uint8_t* value6) { return BcdShortText(value6, 2, 6); }
ShortText PrinterReportBody::Count(long n) { return CountText(n); }
wxString PrinterReportBody::Letter(int k) { return wxString(wxUniChar('A' + k)); }

ShortText PrinterReportBody::DateTime(const FMDateTime& d) { return d.FormatDateHourMinute(); }

// Zero stands for no sale time and prints the dashes. Only the characters are copied, without a
// terminator, so length must be set and the text must fit the buffer.
ShortText PrinterReportBody::SaleTime(uint32_t seconds) {
    if (seconds) return DateTime(FMDateTime(seconds));
    const wxString& none = PL("---------- --:--");
    ShortText t;
    t.length = none.length();
    std::wmemcpy(t.text, none.wx_str(), t.length);
    return t;
}
