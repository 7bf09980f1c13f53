#include "fuzz_input.h"

#include <algorithm>
#include <cstring>

uint32_t TableRegion(uint8_t mode) {
    static const uint32_t kRegions[8] = {0x5F000, 0x60000, 0x6C000, 0x6D000,
                                         0x7C000, 0xE0000, 0xED000, 0xFC000};
    return kRegions[(mode >> 5) & 7];
}

std::vector<uint8_t> PatchedImage(uint8_t mode, const uint8_t* rest, size_t restSize) {
    const size_t size = mode & kModeLarge ? 0x100000 : 0x40000;
    std::vector<uint8_t> image(size, 0xFF);
    for (int k = 0; k < 256; ++k) image[k] = image[size - 1 - k] = static_cast<uint8_t>(255 - k);
    if ((mode & kModeTables) && restSize > kTablePatch) {
        const uint32_t at = TableRegion(mode);
        if (at + kTablePatch <= size - 256)
            std::memcpy(image.data() + at, rest + restSize - kTablePatch, kTablePatch);
        restSize -= kTablePatch;
    }
    std::memcpy(image.data() + 0x100, rest, std::min(restSize, size - 256 - 0x100));
    return image;
}
