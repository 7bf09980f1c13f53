#pragma once
// Whether a record file's text holds together as the program writes it, on
// top of what the loader reads from it: the records present against [INFO]
// COUNT, only the keys the format has, numbers where it keeps numbers, every
// line ended as the others. A loader takes a missing or unreadable entry as
// zero, so without this a damaged file gives other figures without a word.
#include "fiscal/plausibility.h"

#include <cstddef>
#include <cstdint>

struct RecordFileAudit {
    bool countKnown = false;  // [INFO] COUNT is there and a number
    int64_t count = 0;        // as written
    int32_t recordsPresent = 0;  // distinct [RECORD/i] groups
    PlausibilityFindings findings;
};

RecordFileAudit AuditRecordText(const char* data, size_t size);
