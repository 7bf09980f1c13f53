/*
 * Replays the records of a selected segment to a visitor, for printers and for cash registers
 * alike. The rates in force at the start are announced first with a null record, then the entries
 * follow in index order up to the last one or a currency change. Rate set and accumulator are
 * updated before the visitor is called, so it sees both with the current record included.
 */
#include "segment_walk.h"

#include "tax_accumulator.h"

void WalkSegment(const PrinterIndex& index, ReportParams& state, RateSet& rateSet,
                 PrinterSegmentVisitor& visitor) {
    const FM_SolvarEV& fm = index.fm;
    VatRateCode rates[kVatSlotCount];
    // These rates go to the rate set but not to the accumulator, which received them while the
    // selection scanned the entries ahead of the segment.
    fm.DecodeVatRates(index.Has(state.vatRecordIndex) ? index[state.vatRecordIndex].dataOffset : -1,
                      rates);
    rateSet.Update(rates);
    visitor.OnRates(nullptr, rates, rateSet);
    for (int n = state.firstRecordIndex; n <= state.lastRecordIndex && index.Has(n); ++n) {
        const FMIndexEntry& e = index[n];
        // A currency record is handed over and ends the walk, as one segment covers a single
        // currency.
        if (e.kind == KIND_CURRENCY) {
            visitor.OnCurrency(e);
            break;
        }
        if (e.kind == KIND_DAILY_REPORT) {
            DailyReportRecord d;
            fm.DecodeDailyReport(e.dataOffset, d);
            if (state.accumulator) state.accumulator->AddDailyReport(d);
            visitor.OnDaily(e, d, rateSet);
            if (n >= state.lastRecordIndex) break;
        } else if (e.kind == KIND_VAT_RATES) {
            fm.DecodeVatRates(e.dataOffset, rates);
            if (state.accumulator) state.accumulator->SetRates(rates);
            rateSet.Update(rates);
            visitor.OnRates(&e, rates, rateSet);
        } else if (e.kind == KIND_RAM_RESET) {
            visitor.OnReset(e, rateSet);
        }
    }
}

void WalkSegment(const FM_Kapra& fm, ReportParams& state, RateSet& rateSet,
                 CashSegmentVisitor& visitor) {
    VatRateCode rates[kVatSlotCount];
    // Slots the decoder doesn't fill then count as unused instead of holding undefined values.
    for (VatRateCode& r : rates) r = kVatUnused;
    fm.DecodeVatRates(
        state.vatRecordIndex >= 0 && state.vatRecordIndex < fm.Size() ? state.vatRecordIndex : 0,
        rates);
    rateSet.Update(rates);
    visitor.OnRates(nullptr, rates, rateSet);
    CashRecordRef r;
    for (int i = state.firstRecordIndex; i <= state.lastRecordIndex && fm.RecordAt(i, r); ++i) {
        if (r.kind == CASH_CURRENCY) {
            visitor.OnCurrency(r);
            break;
        }
        if (r.kind == CASH_DAILY_REPORT) {
            DailyReportRecord d;
            fm.DecodeDailyReport(i, d);
            if (state.accumulator) state.accumulator->AddDailyReport(d);
            visitor.OnDaily(r, d, rateSet);
            if (i >= state.lastRecordIndex) break;
        } else if (r.kind == CASH_VAT_RATES) {
            // The array is kept across iterations for this reason; clearing it here would lose
            // those rates.
            fm.DecodeVatRates(i, rates);  // a short record keeps the rates in force
            if (state.accumulator) state.accumulator->SetRates(rates);
            rateSet.Update(rates);
            visitor.OnRates(&r, rates, rateSet);
        } else if (r.kind == CASH_RAM_RESET) {
            visitor.OnReset(r, rateSet);
        }
    }
}
