#pragma once
// How a fuzz input becomes a memory image. Images are large (256 KiB and
// more) while useful inputs are small, so an input patches a valid erased
// image instead of replacing it:
//   byte 0      mode: bit 0 raw image (the rest is the image itself),
//               bit 1 1 MiB base instead of 256 KiB, bit 2 the last
//               kTablePatch bytes go to a side-table region, bits 5-7 which
//               region, bit 3 through the image-file loader, bit 4 with a
//               header file made of the same bytes
//   bytes 1-4   the device's flag bits, big-endian
//   the rest    written from offset 0x100 on (unique-number slots, data-area
//               offset, work-mode pairs, index, data area)
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kFuzzHeader = 5;
constexpr size_t kTablePatch = 4096;
constexpr uint8_t kModeRaw = 1, kModeLarge = 2, kModeTables = 4, kModeFile = 8, kModeHeader = 16;

uint32_t TableRegion(uint8_t mode);
// The image the interpreter sees for an input (not for kModeRaw).
std::vector<uint8_t> PatchedImage(uint8_t mode, const uint8_t* rest, size_t restSize);
