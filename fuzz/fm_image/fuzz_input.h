#pragma once
// How a fuzz input becomes a memory image. Images are large (256 KiB and
// more) while useful inputs are small, so an input patches a valid erased
// image instead of replacing it:
//   byte 0      mode: bit 0 raw image (the bytes are the image itself),
//               bit 1 1 MiB base instead of 256 KiB, bit 2 the last
//               kTablePatch bytes go to a side-table region, bits 5-7 which
//               region, bit 3 through the data files, bit 4 with a header
//               file and an integrity record beside the image file
//   bytes 1-4   the device's flag bits, big-endian
//   the rest    the bytes, written from offset 0x100 on (unique-number
//               slots, data-area offset, work-mode pairs, index, data area)
// Through the data files (bit 3) the rest is the image file, and what loads
// is patched in as above. With bit 0 the file is written in its enciphered
// form: the rest is the file's 128-byte head (initialisation vector, class
// text) and the image bytes, which are enciphered, padded with erased bytes
// to whole blocks (mutating the ciphertext would only give noise). With bit 4
// the rest goes on after kPartMark with the header file's bytes, and after
// another kPartMark with the integrity record's; a part left out is no file.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kFuzzHeader = 5;
constexpr size_t kTablePatch = 4096;
constexpr uint8_t kModeRaw = 1, kModeLarge = 2, kModeTables = 4, kModeFile = 8, kModeHeader = 16;
constexpr char kPartMark[] = "\n--- KELVORRO FUZZ PART ---\n";
constexpr size_t kPartMarkSize = sizeof kPartMark - 1;
// The files are NAME.fm, NAME.hdr and NAME.sha256 under this name.
constexpr char kFileStem[] = "image";

uint32_t TableRegion(uint8_t mode);

// The erased images an input patches, each kept between inputs: building
// and filling a fresh 1 MiB image per input cost more than all the parsing.
class ImageCanvas {
public:
    // The image the interpreter sees for the bytes (not for kModeRaw);
    // valid until the next call.
    const std::vector<uint8_t>& Patched(uint8_t mode, const uint8_t* bytes, size_t size);

private:
    struct Range {
        size_t at = 0, size = 0;
    };
    struct Base {
        std::vector<uint8_t> image;
        Range written[2];
    };
    Base bases_[2];
};
