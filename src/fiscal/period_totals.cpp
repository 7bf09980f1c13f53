/*
 * Adds one daily report at a time to the running totals of a period, taxing its amounts with the
 * rates passed along with it. Exempt sales go to one pooled sum without tax. The device flags
 * decide how some counters are read and whether fees are added.
 */
#include "period_totals.h"

#include "tax_of.h"

#include "catalog/device_descriptor.h"

namespace {
// Counters from damaged data may be huge: they wrap instead of overflowing.
void Add(int32_t& counter, uint32_t value) {
    counter = static_cast<int32_t>(static_cast<uint32_t>(counter) + value);
}

void AddSales(PeriodBlock& block, const Bcd12 amounts[kVatSlotCount],
              const VatRateCode rates[kVatSlotCount]) {
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (bcd_is_zero(amounts[k])) continue;
        if (rates[k] == kVatExempt) {
            bcd_add(block.exemptGross, amounts[k], 12);
            continue;
        }
        bcd_add(block.gross[k], amounts[k], 12);
        // Tax is taken from this one report's amount, not from the period's gross sum.
        AddTaxOf(block.tax[k], amounts[k], rates[k]);
    }
}
}  // namespace

void PeriodTotals::AddDailyReport(const DailyReportRecord& record, const RateSet& rateSet,
                                  uint32_t flags) {
    const VatRateCode* rates = rateSet.currentRates;
    // With the flag the field is a count to sum; without it a report adds 1 for a non-zero field.
    // Values 3, 0 and 5 give 8 or 2.
    if (flags & FLAG_HOMOL_2015)
        Add(goodsDbChanges, record.goodsDbChanges);
    else if (record.goodsDbChanges != 0)
        Add(goodsDbChanges, 1);
    Add(cancelledTicketCount, record.cancelledTicketCount);
    Add(ticketCount, record.ticketCount);
    Add(foreignTicketCount, record.foreignTicketCount);
    AddSales(receipts, record.sales, rates);
    Add(receipts.documentCount, record.receiptCount);
    Add(receipts.cancelledCount, record.cancelledReceiptCount);
    if (flags & FLAG_APTEKA) {
        Add(valuationCount, record.valuationCount);
        bcd_add_short(feeTotal, record.feeTotal);
        // Slot fees need both flags; FLAG_APTEKA_EXT alone adds nothing.
        if (flags & FLAG_APTEKA_EXT) AddSales(fees, record.fees, rates);
    }
    bcd_add_short(receipts.cancelledAmount, record.cancelledReceiptAmount);
    AddSales(invoices, record.invoiceSales, rates);
    Add(invoices.documentCount, record.invoiceCount);
}
