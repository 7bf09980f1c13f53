#pragma once
// Gross amounts, tax and counters summed over the reported period only.
#include "daily_report_record.h"
#include "rate_set.h"

#include "core/bcd.h"
#include "core/vat.h"

#include <cstdint>

struct PeriodBlock {
    Bcd12 gross[kVatSlotCount] = {};  // slots not exempt
    Bcd12 exemptGross = {};           // exempt slots together
    Bcd12 tax[kVatSlotCount] = {};
    Bcd12 cancelledAmount = {};       // receipts only
    int32_t cancelledCount = 0;       // receipts only
    int32_t documentCount = 0;        // receipts or invoices
};

class PeriodTotals {
public:
    PeriodBlock receipts;
    PeriodBlock invoices;
    PeriodBlock fees;
    Bcd12 feeTotal = {};
    int32_t valuationCount = 0;
    int32_t ramResetCount = 0;  // raised by the report builders
    int32_t goodsDbChanges = 0;
    int32_t cancelledTicketCount = 0;
    int32_t ticketCount = 0;
    int32_t foreignTicketCount = 0;

    // Taxed with rateSet.currentRates; flags are the device's FLAG_ bits
    // (FLAG_HOMOL_2015, FLAG_APTEKA, FLAG_APTEKA_EXT are consulted).
    void AddDailyReport(const DailyReportRecord& record, const RateSet& rateSet, uint32_t flags);
};
