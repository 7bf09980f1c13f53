#pragma once
// Memories for the daily-report export: a rate change inside the range, an
// exempt slot, invoices (printer), cancelled receipts and a change of the
// recording currency, on a printer and on a cash register.
#include "fm_image_builder.h"
#include "record_list_builder.h"

// Daily reports 1..5 on 2024-03-02 .. 03-06 at 21:00. Rates A 23 %, B 8 %,
// C 5 %, D 0 %, G exempt; before report 3 A becomes 22 % and B exempt; the
// currency changes from PLN to EUR before report 4.
FmImageBuilder ExportPrinterMemory(uint32_t flags = 0);
extern const char* const kExportPrinterUnique;  // as the unique-number slot gives it

// The same days, rates and currencies on a cash register (no invoices).
FiscalRecordList ExportCashRecords();
