#pragma once
// A device's memory as it grows between two reads: the same first records,
// then daily reports, a rate change and a RAM reset written since. The same
// call with more days gives the earlier memory grown, byte for byte
// (printers) or record for record (cash registers). A changed day writes
// other sales for that daily report: a past that no longer matches.
#include "fiscal/fiscal_record.h"

#include <cstdint>
#include <string>
#include <vector>

struct Growth {
    int firstDays = 10;         // daily reports of the earlier read
    int moreDays = 0;           // written since
    bool changes = false;       // a rate change and a RAM reset after the first days
    int changedDay = 0;         // 0: none; else this report's sales A are changedSalesA
    int64_t changedSalesA = 0;  // grosze
};

// Sales A of daily report n, in grosze, as the growth writes it.
int64_t GrowthSalesA(int n);

// A printer memory (size, FLAG_ bits) with unique number `unique`: rates,
// fiscalisation, daily reports with their digest and medium entries.
std::vector<uint8_t> GrowingPrinterMemory(uint32_t size, uint32_t flags, const std::string& unique,
                                          const Growth& g);
// A cash register's records: fiscalisation, rates, daily reports.
FiscalRecordList GrowingCashRecords(const Growth& g);
