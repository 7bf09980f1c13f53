#pragma once
// CRC-32 as in zlib and Ethernet (reflected polynomial 0xEDB88320, initial and
// final value 0xFFFFFFFF): "123456789" gives 0xCBF43926.
#include <cstddef>
#include <cstdint>

namespace klv {

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace klv
