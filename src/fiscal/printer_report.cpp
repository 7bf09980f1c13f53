/*
 * Builds the periodic report of a printer's memory, one recording currency at a time.
 * BuildPeriodicReport indexes the image and lets ForEachSegment call SelectSegment until no
 * further segment is announced. A selection rescans the index from entry 0: entries ahead of the
 * segment feed the tax accumulator, the currency text and the rates record, while those inside it
 * only set its bounds. WalkSegment later adds the segment's own reports, so none is counted twice.
 * Between calls the resume point is nextSegmentIndex for dates and params.numberFrom for numbers.
 */
#include "printer_report.h"

#include "basic_report.h"
#include "report_segments.h"
#include "startstop_report.h"
#include "tax_accumulator.h"

#include "catalog/device_descriptor.h"
#include "core/bcd.h"
#include "core/report_lines.h"
#include "core/ui_text.h"

#include <memory>

namespace {

wxString NoVatRecord() { return PL("Błąd pamięci fiskalnej, brak rekordu stawek VAT"); }

// Needs state.accumulator set, as ForEachSegment does before each selection. Changes are met in
// index order, so the text left at the segment start is that of the latest change before it.
void ApplyCurrencyChange(const PrinterIndex& index, const FMIndexEntry& e, ReportParams& state) {
    state.currencyText = index.fm.CurrencyText(e.dataOffset);
    if (index.fm.Flags() & FLAG_ID_SET2) state.accumulator->ResetForCurrency();
}

void AddToAccumulator(const PrinterIndex& index, const FMIndexEntry& e, ReportParams& state) {
    DailyReportRecord d;
    index.fm.DecodeDailyReport(e.dataOffset, d);
    state.accumulator->AddDailyReport(d);
}

void SetAccumulatorRates(const PrinterIndex& index, const FMIndexEntry& e, ReportParams& state) {
    VatRateCode rates[kVatSlotCount];
    index.fm.DecodeVatRates(e.dataOffset, rates);
    state.accumulator->SetRates(rates);
}

// Phase 0 looks for report numberFrom, phase 1 runs to report numberTo or a currency change, phase
// 2 ignores the rest. Numbers are positions counted from 1, not the entries' own number field.
// With ten reports, a currency record after the fifth and the range 3 to 8, the first call selects
// 3 to 5 and moves params.numberFrom to 6; the second feeds 1 to 5 to the accumulator and selects
// 6 to 8.
int SelectByNumbers(const PrinterIndex& index, ReportParams& params, ReportParams& state,
                    wxString& message) {
    int count = 0, phase = 0;
    state.vatRecordIndex = state.firstRecordIndex = state.nextSegmentIndex = -1;
    state.numberFrom = params.numberFrom;
    state.numberTo = params.numberTo;
    state.segmentFound = 0;
    for (int i = 0; i < index.size(); ++i) {
        const FMIndexEntry& e = index[i];
        if (phase == 0) {
            if (e.kind == KIND_CURRENCY) {
                ApplyCurrencyChange(index, e, state);
            } else if (e.kind == KIND_DAILY_REPORT) {
                ++count;
                if (count == params.numberFrom) {
                    // The walk decodes its starting rates from vatRecordIndex, so the first report
                    // needs a rates record ahead of it.
                    if (state.vatRecordIndex == -1) {
                        message = NoVatRecord();
                        return -1;
                    }
                    state.dateFrom = e.date;
                    state.firstRecordIndex = state.lastRecordIndex = i;
                    state.segmentFound = 1;
                    if (count == params.numberTo) {
                        state.dateTo = e.date;
                        phase = 2;
                    } else {
                        phase = 1;
                    }
                } else if (count < params.numberFrom) {
                    AddToAccumulator(index, e, state);
                }
            } else if (e.kind == KIND_VAT_RATES) {
                state.vatRecordIndex = i;
                SetAccumulatorRates(index, e, state);
            }
        } else if (phase == 1) {
            if (e.kind == KIND_CURRENCY) {
                state.dateTo = e.date;
                state.nextSegmentIndex = i;
                // Stored in params because the next call reloads state.numberFrom from there.
                params.numberFrom = count + 1;
                state.numberTo = count;
                state.lastRecordIndex = i;
                // On these devices the segment ends at its last daily report, so the walk stops
                // before the currency record. The search finds at least the report that opened the
                // segment.
                if (index.fm.Flags() & FLAG_ID_SET2) {
                    int j = i;
                    while (j >= 0 && index[j].kind != KIND_DAILY_REPORT) --j;
                    state.lastRecordIndex = j < 0 ? 0 : j;
                }
                phase = 2;
            } else if (e.kind == KIND_DAILY_REPORT) {
                ++count;
                if (count == params.numberTo) {
                    state.dateTo = e.date;
                    state.lastRecordIndex = i;
                    phase = 2;
                }
            }
        }
    }
    // Still -1 only when the scan never reached report numberFrom, since phase 1 can't begin
    // without a rates record.
    if (state.vatRecordIndex == -1) {
        message = NoVatRecord();
        return -1;
    }
    return 0;
}

int SelectByDates(const PrinterIndex& index, const ReportParams& params, ReportParams& state,
                  wxString& message) {
    // Must be read before the next line clears it. A segment starts behind this entry: after a
    // currency record at 40 the next begins at 41 or later, and with -1 entries 0 to 2 never start
    // one.
    const int resume = state.nextSegmentIndex == -1 ? 2 : state.nextSegmentIndex;
    state.vatRecordIndex = state.firstRecordIndex = state.nextSegmentIndex = -1;
    state.segmentFound = 0;
    state.dateFrom = FMDateTime();
    state.dateTo = params.dateTo;
    int reports = 0, phase = 0;
    for (int i = 0; i < index.size(); ++i) {
        const FMIndexEntry& e = index[i];
        if (phase == 0) {
            // Entries up to the resume point go to the accumulator even when their dates lie in
            // the range.
            if (e.date.seconds >= params.dateFrom.seconds && i > resume) {
                state.firstRecordIndex = state.lastRecordIndex = i;
                state.numberFrom = state.numberTo = reports + 1;
                phase = 1;  // and this entry belongs to the segment
            } else {
                if (e.kind == KIND_CURRENCY) {
                    ApplyCurrencyChange(index, e, state);
                } else if (e.kind == KIND_DAILY_REPORT) {
                    AddToAccumulator(index, e, state);
                    ++reports;
                } else if (e.kind == KIND_VAT_RATES) {
                    SetAccumulatorRates(index, e, state);
                    state.vatRecordIndex = i;
                }
                continue;
            }
        }
        if (phase != 1) continue;
        if (!state.dateFrom.IsSet()) state.dateFrom = e.date;
        // Closes the segment even if it holds no daily report; segmentFound then stays 0 and the
        // caller goes on to the next segment without a visit.
        if (e.kind == KIND_CURRENCY) {
            state.dateTo = e.date;
            state.nextSegmentIndex = i;
            state.numberTo = reports;
            state.lastRecordIndex = i;
            phase = 2;
        }
        if (e.date.seconds > params.dateTo.seconds) {
            phase = 2;
            continue;
        }
        if (e.kind == KIND_DAILY_REPORT) {
            ++reports;
            state.numberTo = reports;
            state.lastRecordIndex = i;
            state.segmentFound = 1;
        } else if (e.kind == KIND_VAT_RATES) {
            // vatRecordIndex stays on the rates in force at the segment start; the walk applies
            // this later record when it meets it.
            if (state.vatRecordIndex == -1) {
                message = NoVatRecord();
                return -1;
            }
            state.lastRecordIndex = i;
        } else if (e.kind == KIND_RAM_RESET || e.kind == KIND_RAM_RESET_COMPANION) {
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

int SelectSegment(const PrinterIndex& index, ReportParams& params, ReportParams& state,
                  wxString& message) {
    return params.rangeKind == ReportParams::kByDates
               ? SelectByDates(index, params, state, message)
               : SelectByNumbers(index, params, state, message);
}

wxString BuildPeriodicReport(const FM_SolvarEV& fm, wxArrayString& lines, ReportParams& params) {
    bcd_set_decimal_char(',');
    const wxString nothing = PL("Brak danych w podanym okresie.");
    // An image that failed its checks has nothing to report from.
    if (!fm.IsValid()) return nothing;
    const PrinterIndex index(fm);
    ReportParams state;
    wxString message;
    const SegmentSelect select = [&index](ReportParams& p, ReportParams& s, wxString& m) {
        return SelectSegment(index, p, s, m);
    };
    const bool found = ForEachSegment(
        params, (fm.Flags() & FLAG_FREE_IS_ZERO) != 0, state, message, select, [&](ReportParams& segment) {
            // A new body per segment starts totals and rate masks afresh. It can be built only
            // after selection, as its constructor reads the segment's bounds and end date.
            std::unique_ptr<PrinterReportBody> body;
            if (fm.Flags() & FLAG_DATA_STARTSTOP)
                body = std::make_unique<StartStopReport>(index, segment);
            else
                body = std::make_unique<BasicReport>(index, segment);
            body->BuildReportBody(lines);
        });
    if (!found) return nothing;
    params.documentTitle = state.documentTitle;
    return message;
}
