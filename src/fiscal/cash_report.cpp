/*
 * Finds the parts of a cash register's memory that a periodic report covers and has each one
 * printed by a new CashReportBody. A selector reads the records from the start, feeding those
 * before the range into the accumulator and the currency text, then fixes the first and last
 * record. A currency change inside the range closes the segment and leaves behind where the next
 * call resumes. That resume point is kept in params.numberFrom for numbers and in
 * state.nextSegmentIndex for dates, so neither may be reset between calls.
 */
#include "cash_report.h"

#include "cash_report_body.h"
#include "report_segments.h"
#include "tax_accumulator.h"

#include "core/bcd.h"
#include "core/report_lines.h"
#include "core/ui_text.h"

namespace {

wxString NoVatRecord() { return PL("Błąd pamięci fiskalnej, brak rekordu stawek VAT"); }

wxString CurrencyOf(const FM_Kapra& fm, int i) {
    wxString text;
    fm.FirstTextField(i, text);
    return text.Upper();
}

// Used for reports before the range, so that the running totals printed with the first selected
// report include everything earlier.
void AddToAccumulator(const FM_Kapra& fm, int i, ReportParams& state) {
    DailyReportRecord d;
    fm.DecodeDailyReport(i, d);
    state.accumulator->AddDailyReport(d);
}

void SetAccumulatorRates(const FM_Kapra& fm, int i, ReportParams& state) {
    // A record too short to decode keeps the rates in force, as in the body.
    VatRateCode rates[kVatSlotCount];
    if (fm.DecodeVatRates(i, rates)) state.accumulator->SetRates(rates);
}

// Counts daily reports from 1 and passes through three phases: before the range, inside it,
// finished. Every call reads from record 0 and adds the earlier reports again, so it relies on an
// accumulator that holds nothing yet. A range beyond the last report returns 0 with segmentFound
// still 0.
int SelectByNumbers(const FM_Kapra& fm, ReportParams& params, ReportParams& state,
                    wxString& message) {
    state.segmentFound = 0;
    state.vatRecordIndex = state.firstRecordIndex = state.nextSegmentIndex = -1;
    state.numberFrom = params.numberFrom;
    state.numberTo = params.numberTo;
    int count = 0, phase = 0;
    CashRecordRef r;
    for (int i = 0; fm.RecordAt(i, r); ++i) {
        if (phase == 0) {
            if (r.kind == CASH_DAILY_REPORT) {
                ++count;
                if (count == params.numberFrom) {
                    // Without a rate record before it the first report's sales cannot be split
                    // into net and tax, so the selection stops here.
                    if (state.vatRecordIndex == -1) {
                        message = NoVatRecord();
                        return -1;
                    }
                    state.dateFrom = r.date;
                    state.firstRecordIndex = state.lastRecordIndex = i;
                    state.segmentFound = 1;
                    // A range of one report is complete at once; phase 1 would look for its end
                    // among later reports.
                    if (count == params.numberTo) {
                        state.dateTo = r.date;
                        phase = 2;
                    } else {
                        phase = 1;
                    }
                } else {
                    AddToAccumulator(fm, i, state);
                }
            } else if (r.kind == CASH_VAT_RATES) {
                state.vatRecordIndex = i;
                SetAccumulatorRates(fm, i, state);
            } else if (r.kind == CASH_CURRENCY) {
                state.currencyText = CurrencyOf(fm, i);
            }
        } else if (phase == 1) {
            if (r.kind == CASH_DAILY_REPORT) {
                ++count;
                if (count == params.numberTo) {
                    state.dateTo = r.date;
                    state.lastRecordIndex = i;
                    phase = 2;
                }
            } else if (r.kind == CASH_CURRENCY) {
                // With 3 to 8 requested and a change after report 5, this segment becomes 3 to 5
                // and params.numberFrom becomes 6. The next call meets this record before its
                // range and takes the new currency from it.
                state.nextSegmentIndex = i;
                params.numberFrom = count + 1;  // the next segment starts with the next report
                state.dateTo = r.date;
                state.lastRecordIndex = i;
                state.numberTo = count;
                phase = 2;
            }
        }
    }
    if (state.vatRecordIndex == -1) {
        message = NoVatRecord();
        return -1;
    }
    return 0;
}

int SelectByDates(const FM_Kapra& fm, const ReportParams& params, ReportParams& state,
                  wxString& message) {
    // Must be read before the next line clears it. The first call gets 2, so records 0 to 2 never
    // open a segment. After a change at index 40 the next segment opens at 41 at the earliest.
    const int resume = state.nextSegmentIndex == -1 ? 2 : state.nextSegmentIndex;
    state.vatRecordIndex = state.firstRecordIndex = state.nextSegmentIndex = -1;
    state.segmentFound = 0;
    state.dateFrom = FMDateTime();
    state.dateTo = params.dateTo;
    // Compared as unsigned: a negative count of seconds turns into a very large one and ranks
    // after ordinary dates.
    const uint64_t from = static_cast<uint64_t>(params.dateFrom.seconds);
    const uint64_t to = static_cast<uint64_t>(params.dateTo.seconds);
    int reports = 0, phase = 0;
    CashRecordRef r;
    for (int i = 0; fm.RecordAt(i, r); ++i) {
        const uint64_t d = static_cast<uint64_t>(r.date.seconds);
        if (phase == 0) {
            if (d >= from && i > resume) {
                state.firstRecordIndex = state.lastRecordIndex = i;
                // With four reports before the range it starts at number 5. The upper number is
                // provisional until a report is counted below.
                state.numberFrom = state.numberTo = reports + 1;
                phase = 1;  // and this record belongs to the segment
            } else {
                if (r.kind == CASH_DAILY_REPORT) {
                    AddToAccumulator(fm, i, state);
                    ++reports;
                } else if (r.kind == CASH_VAT_RATES) {
                    SetAccumulatorRates(fm, i, state);
                    state.vatRecordIndex = i;
                } else if (r.kind == CASH_CURRENCY) {
                    state.currencyText = CurrencyOf(fm, i);
                }
                continue;
            }
        }
        if (phase != 1) continue;
        if (!state.dateFrom.IsSet()) state.dateFrom = r.date;
        if (r.kind == CASH_CURRENCY) {
            state.dateTo = r.date;
            state.nextSegmentIndex = i;
            state.numberTo = reports;
            state.lastRecordIndex = i;
            phase = 2;
        }
        if (d > to) {
            phase = 2;
            continue;
        }
        if (r.kind == CASH_DAILY_REPORT) {
            ++reports;
            state.numberTo = reports;
            state.lastRecordIndex = i;
            // Only a daily report makes the segment count as found; a range holding nothing but
            // resets or rate changes does not.
            state.segmentFound = 1;
        } else if (r.kind == CASH_VAT_RATES) {
            // vatRecordIndex keeps pointing at the rates in force when the segment opens. A change
            // inside it only moves the end of the segment.
            if (state.vatRecordIndex == -1) {
                message = NoVatRecord();
                return -1;
            }
            state.lastRecordIndex = i;
        } else if (r.kind == CASH_RAM_RESET || r.kind == CASH_KIND_8) {
            // Extending the end keeps resets after the last daily report inside the segment.
            state.lastRecordIndex = i;
        }
    }
    if (state.vatRecordIndex == -1) {
        message = NoVatRecord();
        return -1;
    }
    return 0;
}

}  // namespace

int SelectSegment(const FM_Kapra& fm, ReportParams& params, ReportParams& state,
                  wxString& message) {
    return params.rangeKind == ReportParams::kByDates
               ? SelectByDates(fm, params, state, message)
               : SelectByNumbers(fm, params, state, message);
}

wxString BuildPeriodicReport(const FM_Kapra& fm, wxArrayString& lines, ReportParams& params) {
    // Set before any amount is turned into text, since the bodies below format theirs as they go.
    bcd_set_decimal_char(',');
    ReportParams state;
    wxString message;
    const SegmentSelect select = [&fm](ReportParams& p, ReportParams& s, wxString& m) {
        return SelectSegment(fm, p, s, m);
    };
    const bool found = ForEachSegment(params, false, state, message, select, [&](ReportParams& segment) {
        // A new body for each segment starts with its own totals, so amounts in different
        // currencies are not added together.
        CashReportBody(fm, segment, lines).AddSegmentReport();
    });
    if (!found) return PL("Brak danych w podanym okresie.");
    // The bodies write the title into the parameters they are given, while the caller sees only
    // params.
    params.documentTitle = state.documentTitle;
    return message;
}
