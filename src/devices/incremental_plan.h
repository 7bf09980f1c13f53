#pragma once
// What a read that starts from an earlier complete read of the same device
// must read again. A fiscal memory is written once and in order: a
// programmed byte never changes, an erased one (0xFF) may have been written
// since. So a printer's head and index are read again up to the new first
// free entry, and then what the new records can have written: their data
// blocks, the side-table entries of their numbers, the closure entries past
// the last one, and the mark tables' erased bytes. A seeded sample of held
// blocks (positions for a cash register) is read again as a check; any
// difference means a full read.
#include "fiscal/fiscal_record.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct PrinterPlan {
    bool ok = false;                // false: the index read again shows another past
    std::vector<size_t> readAgain;  // block offsets the device may have written since
    std::vector<size_t> samples;    // held blocks read again, must read the same
};

// Held blocks read again as a check, at least this many where there are.
constexpr size_t kSampleCount = 16;

// `now` holds `before` with the head and index read again over [0, readEnd).
PrinterPlan PlanPrinterIncrement(const uint8_t* before, const uint8_t* now, size_t size,
                                 size_t block, uint32_t flags, size_t readEnd, uint32_t seed);
// After the plan's blocks were read into `now`: they keep every programmed
// byte of `before`, the samples are identical, and the closure table ends
// within what was read.
bool PrinterIncrementHolds(const uint8_t* before, const uint8_t* now, size_t size, size_t block,
                           uint32_t flags, const PrinterPlan& plan);

struct CashPlan {
    std::vector<int32_t> samples;  // held positions asked again: first, last and a seeded sample
    std::vector<int32_t> gaps;     // positions before the last held record that held none
    int32_t next = 0;              // the first position past the last held record
};
// `before` sorted by position, not empty.
CashPlan PlanCashIncrement(const FiscalRecordList& before, uint32_t seed);
