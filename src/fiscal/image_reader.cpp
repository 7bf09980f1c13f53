#include "image_reader.h"

#include "core/bcd.h"

#include <cstring>

bool ImageReader::read_u1(int64_t offset, uint8_t& out) const {
    const uint8_t* p = Span(offset, 1);
    if (!p) return false;
    out = p[0];
    return true;
}

bool ImageReader::read_u2be(int64_t offset, uint16_t& out) const {
    const uint8_t* p = Span(offset, 2);
    if (!p) return false;
    out = static_cast<uint16_t>(p[0] << 8 | p[1]);
    return true;
}

bool ImageReader::read_u4be(int64_t offset, uint32_t& out) const {
    const uint8_t* p = Span(offset, 4);
    if (!p) return false;
    out = static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
          static_cast<uint32_t>(p[2]) << 8 | p[3];
    return true;
}

void ComplementCursor::Bytes(uint8_t* out, int n) {
    const uint8_t* p = Take(n);
    if (!p) {
        if (n > 0) std::memset(out, 0, static_cast<size_t>(n));
        return;
    }
    // Eight bytes at a time: a daily report holds dozens of amounts.
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        w = ~w;
        std::memcpy(out + i, &w, 8);
    }
    for (; i < n; ++i) out[i] = static_cast<uint8_t>(0xFF - p[i]);
}

void ComplementCursor::Amount8(uint8_t* out12) {
    const uint8_t* p = Take(8);
    uint64_t w = 0;
    if (p) {
        std::memcpy(&w, p, 8);
        w = ~w;
    }
    // Stored as the first eight bytes and the last four, the way the sums
    // read an amount back (a read across two stores waits for both).
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte order");
    const uint64_t head = w << 32;
    const uint32_t tail = static_cast<uint32_t>(w >> 32);
    std::memcpy(out12, &head, 8);
    std::memcpy(out12 + 8, &tail, 4);
}

void ComplementCursor::Amount6(uint8_t* out6) { Bytes(out6, 6); }

void ComplementCursor::Amount6Wide(uint8_t* out12) {
    uint8_t six[6];
    Bytes(six, 6);
    bcd_widen(out12, six);
}

uint32_t ComplementCursor::PlainU2() {
    const uint8_t* p = Take(2);
    return p ? static_cast<uint32_t>(p[0]) << 8 | p[1] : 0;
}
