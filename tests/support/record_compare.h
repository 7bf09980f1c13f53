#pragma once
// Two record lists hold the same records in the same order.
#include "fiscal/fiscal_record.h"

#include <algorithm>

inline bool SameRecords(const FiscalRecordList& a, const FiscalRecordList& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameRecord);
}
