#pragma once
// Tax per rate slot summed daily report by daily report with the rates in
// force at each report, from the start of the memory (or the last change of
// the recording currency), and the device's running grand total.
#include "daily_report_record.h"

#include "core/bcd.h"
#include "core/vat.h"

#include <cstdint>

struct TaxSlot {
    Bcd12 sum = {};          // tax summed, or exempt gross summed (see exemptIsZero)
    uint8_t hadRate = 0;     // had a rate in use before a rate change
    uint8_t exempt = 0;      // the current rate is exempt
    VatRateCode rate = kVatUnused;
    VatRateCode previousRate = kVatUnused;
    uint8_t neverSet = 1;    // until a rate record gives the slot a rate in use
    uint8_t exemptIsZero = 0;  // exempt sales add no tax (else their gross)
};

class TaxAccumulator {
public:
    TaxSlot receiptTax[kVatSlotCount];
    TaxSlot invoiceTax[kVatSlotCount];
    TaxSlot feeTax[kVatSlotCount];
    TaxSlot grandTotalNow;     // only the sum is used
    TaxSlot grandTotalBefore;  // grandTotalNow as it stood at the last currency change

    void SetExemptIsZero(bool on);
    void SetRates(const VatRateCode rates[kVatSlotCount]);
    // Sales on a slot not in use (or with a damaged rate code) add no tax.
    void AddDailyReport(const DailyReportRecord& record);
    // Restart the sums for a new recording currency; rates and flags stay.
    void ResetForCurrency();
};
