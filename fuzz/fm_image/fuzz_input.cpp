/*
 * Lays an input's bytes over an erased image kept for each of two sizes and returns that image by
 * reference. Each call first erases the ranges the last call on the same image wrote, so nothing
 * leaks between inputs.
 */
#include "fuzz_input.h"

#include <algorithm>
#include <cstring>

uint32_t TableRegion(uint8_t mode) {
    static const uint32_t kRegions[8] = {0x5F000, 0x60000, 0x6C000, 0x6D000,
                                         0x7C000, 0xE0000, 0xED000, 0xFC000};
    return kRegions[(mode >> 5) & 7];
}

const std::vector<uint8_t>& ImageCanvas::Patched(uint8_t mode, const uint8_t* bytes, size_t size) {
    Base& base = bases_[mode & kModeLarge ? 1 : 0];
    std::vector<uint8_t>& image = base.image;
    if (image.empty()) {
        const size_t n = mode & kModeLarge ? 0x100000 : 0x40000;
        image.assign(n, 0xFF);
        for (int k = 0; k < 256; ++k) image[k] = image[n - 1 - k] = static_cast<uint8_t>(255 - k);
    }
    // Only the bytes between the two test patterns are ever written.
    for (Range& r : base.written) {
        std::memset(image.data() + r.at, 0xFF, r.size);
        r = Range();
    }
    const size_t n = image.size();
    if ((mode & kModeTables) && size > kTablePatch) {
        const uint32_t at = TableRegion(mode);
        // No region fits the 256 KiB image, as even 0x5F000 lies past its end, yet the tail is
        // still cut from the input.
        if (at + kTablePatch <= n - 256) {
            std::memcpy(image.data() + at, bytes + size - kTablePatch, kTablePatch);
            base.written[0] = {at, kTablePatch};
        }
        size -= kTablePatch;
    }
    // Copied after the table, so a long input can overwrite it.
    const size_t used = std::min(size, n - 256 - 0x100);
    std::memcpy(image.data() + 0x100, bytes, used);
    base.written[1] = {0x100, used};
    return image;
}
