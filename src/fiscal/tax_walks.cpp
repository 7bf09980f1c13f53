/*
 * Walks the record index upward from entry 0 and stops at the first entry that cannot be read, so
 * the totals see the records in index order.
 */
#include "tax_walks.h"

#include <cstring>

void AccumulateUpTo(const FM_SolvarEV& fm, TaxAccumulator& accumulator, int lastEntry) {
    FMIndexEntry e;
    for (int i = 0; fm.ReadIndexEntry(i, e); ++i) {
        if (e.kind == KIND_DAILY_REPORT) {
            DailyReportRecord record;
            fm.DecodeDailyReport(e.dataOffset, record);
            accumulator.AddDailyReport(record);
        } else if (e.kind == KIND_VAT_RATES) {
            VatRateCode rates[kVatSlotCount];
            if (fm.DecodeVatRates(e.dataOffset, rates)) accumulator.SetRates(rates);
        }
        // Tested after the entry is handled, so lastEntry itself counts: 0 takes one entry, -1
        // runs to the end.
        if (lastEntry >= 0 && i >= lastEntry) break;
    }
}

void GrandTotalAtCurrencyChange(const FM_SolvarEV& fm, int firstEntry, uint8_t* out12) {
    Bcd12 start = {};
    std::memset(out12, 0, 12);
    FMIndexEntry e;
    for (int i = 0; i < firstEntry && fm.ReadIndexEntry(i, e); ++i) {
        if (e.kind == KIND_CURRENCY) {
            // Totals 100 and 250, a change, then 40 give 250: the 40 waits in start for another
            // change.
            if (!bcd_is_zero(start)) std::memcpy(out12, start, 12);
        } else if (e.kind == KIND_DAILY_REPORT) {
            DailyReportRecord record;
            fm.DecodeDailyReport(e.dataOffset, record);
            if (!bcd_is_zero(record.grandTotal)) std::memcpy(start, record.grandTotal, 12);
        }
    }
}
