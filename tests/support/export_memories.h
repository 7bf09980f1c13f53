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

// March and April 2024, a daily report every day (1..31, 32..61). Rates A
// 23 %, B 8 %, C 5 %, D 0 %, G exempt; C becomes 8 % before the report of
// March 15; the currency changes from PLN to EUR before the report of April
// 16. Every day: A 123,00, B 10,80, C 10,50, D 7,00, G 5,00 and an invoice
// of 24,60 at A.
FmImageBuilder MonthlyPrinterMemory(const std::string& unique, const std::string& nip);

// 1830 daily reports from 2015-01-03 on, amounts varying by day and seed:
// A switches between 23 % and 22 % every 100 reports, C between 5 % and 8 %
// every 45 (mid-month), G exempt, invoices at A and B, the currency turns
// to EUR at report 1000. For benchmarks and whole-memory checks.
FmImageBuilder FullExportMemory(const std::string& unique, const std::string& nip,
                                uint32_t seed = 1);
