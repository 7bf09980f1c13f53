#pragma once
// On a serial line with XON/XOFF flow control the bytes 0x11 (XON) and 0x13
// (XOFF) belong to the line, not to the data. Both sides then send each of
// 0x11, 0x13 and the escape byte 0x7D as 0x7D followed by the byte XOR 0x20.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace klv {

constexpr uint8_t kFlowEscape = 0x7D;

std::vector<uint8_t> EscapeFlowBytes(const std::vector<uint8_t>& in);

// Undoes the escaping on bytes as they arrive, in place; an escape byte at
// the end of one piece is completed by the next.
class FlowUnescaper {
public:
    size_t Apply(uint8_t* data, size_t size);

private:
    bool escaped = false;
};

}  // namespace klv
