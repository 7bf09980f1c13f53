/*
 * Keeps running sums per rate slot for receipts, invoices and fees. SetRates stores the rates, and
 * AddDailyReport then taxes the gross amounts with them, so rates must be set before the reports
 * they cover. ResetForCurrency clears the sums but leaves the rates in place.
 */
#include "tax_accumulator.h"

#include "tax_of.h"

#include <cstring>

namespace {
void ApplyRate(TaxSlot& slot, VatRateCode rate) {
    if (rate == kVatUnused) {
        slot.previousRate = slot.rate;
        slot.rate = kVatUnused;
        return;
    }
    slot.neverSet = 0;
    // A slot out of use is judged by the rate it had before: going from 23% to unused and then to
    // 8% sets hadRate, while a first rate does not.
    const VatRateCode effective = slot.rate == kVatUnused ? slot.previousRate : slot.rate;
    slot.hadRate = slot.hadRate || effective != kVatUnused;
    slot.previousRate = slot.rate;
    slot.rate = rate;
    slot.exempt = rate == kVatExempt;
}

void AddAmount(TaxSlot& slot, const uint8_t* gross12) {
    if (bcd_is_zero(gross12)) return;
    if (!slot.exempt) {
        AddTaxOf(slot.sum, gross12, slot.rate);
    } else if (!slot.exemptIsZero) {
        bcd_add(slot.sum, gross12, 12);
    }
}
}  // namespace

void TaxAccumulator::SetExemptIsZero(bool on) {
    const uint8_t v = on ? 1 : 0;
    for (int k = 0; k < kVatSlotCount; ++k)
        receiptTax[k].exemptIsZero = invoiceTax[k].exemptIsZero = feeTax[k].exemptIsZero = v;
    grandTotalNow.exemptIsZero = grandTotalBefore.exemptIsZero = v;
}

void TaxAccumulator::SetRates(const VatRateCode rates[kVatSlotCount]) {
    for (int k = 0; k < kVatSlotCount; ++k) {
        ApplyRate(receiptTax[k], rates[k]);
        ApplyRate(invoiceTax[k], rates[k]);
        ApplyRate(feeTax[k], rates[k]);
    }
}

void TaxAccumulator::AddDailyReport(const DailyReportRecord& record) {
    for (int k = 0; k < kVatSlotCount; ++k) {
        AddAmount(receiptTax[k], record.sales[k]);
        AddAmount(invoiceTax[k], record.invoiceSales[k]);
        AddAmount(feeTax[k], record.fees[k]);
    }
    // The record holds the device's own running total, so it replaces the sum instead of adding to
    // it. A zero leaves the last known total standing.
    if (!bcd_is_zero(record.grandTotal)) std::memcpy(grandTotalNow.sum, record.grandTotal, 12);
}

void TaxAccumulator::ResetForCurrency() {
    for (int k = 0; k < kVatSlotCount; ++k) {
        std::memset(receiptTax[k].sum, 0, 12);
        std::memset(invoiceTax[k].sum, 0, 12);
        std::memset(feeTax[k].sum, 0, 12);
    }
    grandTotalBefore = grandTotalNow;
    std::memset(grandTotalNow.sum, 0, 12);
}
