#pragma once
// Sizes and addresses of a printer's memory image as the read flags give them.
#include "catalog/device_descriptor.h"

#include <cstddef>
#include <cstdint>

constexpr size_t kOneMiB = 0x100000;

// 1 MiB with FLAG_FM_1MEG, else 512 KiB; allowQuarter: FLAG_FM_256K wins and
// gives 256 KiB.
inline size_t PrinterImageSize(uint32_t flags, bool allowQuarter) {
    if (allowQuarter && (flags & FLAG_FM_256K)) return kOneMiB / 4;
    return (flags & FLAG_FM_1MEG) ? kOneMiB : kOneMiB / 2;
}

// Device address of the image's first byte.
inline uint32_t PrinterFirstAddress(uint32_t flags) {
    return (flags & FLAG_FM_START_1MEG) ? static_cast<uint32_t>(kOneMiB) : 0;
}
