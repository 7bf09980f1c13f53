#pragma once
// Whether a cash register's record list looks like one a device wrote:
// positions in order, known record kinds, amounts of digits only, daily
// reports numbered and dated in order. Nothing in the list is changed.
#include "fiscal_record.h"
#include "plausibility.h"

#include <cstdint>

PlausibilityFindings CheckCashRecords(const FiscalRecordList& records, uint32_t flags,
                                      const FMDateTime& today);
