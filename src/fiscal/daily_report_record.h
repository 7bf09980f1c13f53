#pragma once
// One decoded daily report, shared by the printer and cash-register
// interpreters and by the totals. Every field starts at zero; a decoder sets
// the fields its source carries.
#include "core/bcd.h"
#include "core/vat.h"

#include <cstdint>

struct DailyReportRecord {
    uint32_t receiptCount = 0;
    uint32_t cancelledReceiptCount = 0;
    Bcd12 sales[kVatSlotCount] = {};
    Bcd12 invoiceSales[kVatSlotCount] = {};
    Bcd12 fees[kVatSlotCount] = {};
    Bcd12 grandTotal = {};
    Bcd6 cancelledReceiptAmount = {};
    uint32_t goodsDbChanges = 0;  // a count with FLAG_HOMOL_2015, else yes/no
    uint16_t invoiceCount = 0;
    uint16_t link = 0;  // 0, or the index entry of an earlier daily report
    uint32_t cancelledTicketCount = 0;
    Bcd6 feeTotal = {};
    uint16_t valuationCount = 0;
    uint32_t salesStart = 0;  // seconds since 2000-01-01; 0 = not recorded
    uint32_t salesEnd = 0;
    uint32_t reserved = 0;
    uint16_t foreignTicketCount = 0;
    uint16_t ticketCount = 0;
};
