#pragma once
// One record of a cash register's fiscal memory, as the device gives it
// position by position: a kind, a date to the minute and typed values.
#include "core/fm_datetime.h"

#include <wx/string.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Type letters of a value, stored as their character codes.
enum RecordFieldType : int32_t {
    FIELD_BYTE = 'B',     // 66
    FIELD_LONG = 'L',     // 76
    FIELD_NUMERIC = 'N',  // 78, text of digits
    FIELD_STRING = 'S',   // 83
    FIELD_WORD = 'V',     // 86
};

struct RecordField {
    int32_t TYPE = 0;
    int32_t IVALUE = 0;  // B, V zero-extended; L signed; 0 for N and S
    wxString SVALUE;     // N and S only
};

struct FiscalRecord {
    int32_t MEMIDX = 0;  // position in the device's memory, 0..kRecordPositions-1
    int32_t TYPE = 0;
    FMDateTime DATE;
    std::vector<RecordField> FIELDS;
};

using FiscalRecordList = std::vector<FiscalRecord>;

// Positions a cash register's fiscal memory holds.
constexpr int kRecordPositions = 1841;

// Memory-position order (MEMIDX); records of one position keep their order.
inline void SortByPosition(FiscalRecordList& records) {
    std::stable_sort(records.begin(), records.end(),
                     [](const FiscalRecord& a, const FiscalRecord& b) { return a.MEMIDX < b.MEMIDX; });
}
