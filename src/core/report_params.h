#pragma once
// The report request the main dialog fills, plus the builders' working fields
// and one output, the document title. Copies are shallow for `accumulator`.
#include "fm_datetime.h"

#include <wx/string.h>

#include <cstdint>

class TaxAccumulator;

struct ReportParams {
    enum RangeKind : int32_t { kByNumbers = 0, kByDates = 1 };
    static constexpr uint32_t kOptionDetailed = 1u << 0;

    int32_t rangeKind = kByNumbers;
    uint32_t options = 0;
    FMDateTime dateFrom;  // 00:00:00 of the first day; cleared for a number range
    FMDateTime dateTo;    // 23:59:59 of the last day; cleared for a number range
    int32_t numberFrom = -1;
    int32_t numberTo = -1;
    int32_t vatRecordIndex = -1;
    int32_t firstRecordIndex = -1;
    int32_t lastRecordIndex = -1;
    int32_t nextSegmentIndex = -1;  // -1: no further segment
    int32_t segmentFound = -1;
    int32_t settlement = 0;
    int32_t extendedHeader = 0;
    wxString currencyText;
    TaxAccumulator* accumulator = nullptr;  // not owned
    wxString headerText;
    wxString documentTitle;

    bool Detailed() const { return (options & kOptionDetailed) != 0; }
};
