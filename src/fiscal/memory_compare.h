#pragma once
// A fiscal memory is written once: what an earlier read held must read the
// same later. These compare an earlier copy with a newer one and say what
// differs as short readable lines (record kind, number and date, old and new
// values), for the window, the command line and the read's own check.
#include "fiscal_record.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct MemoryDifferences {
    std::vector<wxString> lines;  // at most kMaxLines, the first differences
    size_t count = 0;             // all differences found
    bool Same() const { return count == 0; }
    static constexpr size_t kMaxLines = 12;
    // The lines joined by "\n", with a closing line for those left out.
    wxString Text() const;
};

// Printers: every programmed byte of the earlier image (an erased byte, 0xFF,
// may have been written since) and every field of the records its index
// held must be the same in the newer image of the same size.
MemoryDifferences ComparePrinterImages(const uint8_t* before, size_t beforeSize, const uint8_t* now,
                                       size_t nowSize, uint32_t flags);

// Cash registers: every record the earlier list held must be in the newer
// one at the same position and alike.
MemoryDifferences CompareCashRecords(const FiscalRecordList& before, const FiscalRecordList& now);
