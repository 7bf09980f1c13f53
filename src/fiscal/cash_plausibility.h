#pragma once
// Whether a cash register's record list is one a device could have written:
// every position once, amounts of digits, the fields each kind carries,
// daily reports dated in order. Nothing in the list is changed.
#include "fiscal_record.h"
#include "plausibility.h"

#include <cstdint>

PlausibilityFindings CheckCashRecords(const FiscalRecordList& records, uint32_t flags);
