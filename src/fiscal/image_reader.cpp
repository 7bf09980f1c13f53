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

const uint8_t* ComplementCursor::Take(int n) {
    const uint8_t* p = ok_ ? image_.Span(pos_, n) : nullptr;
    if (!p) ok_ = false;
    pos_ += n;
    return p;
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

uint32_t ComplementCursor::U2() {
    uint8_t b[2];
    Bytes(b, 2);
    return static_cast<uint32_t>(b[0]) << 8 | b[1];
}

uint32_t ComplementCursor::U4() {
    uint8_t b[4];
    Bytes(b, 4);
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | b[3];
}

void ComplementCursor::Amount8(uint8_t* out12) {
    std::memset(out12, 0, 4);
    Bytes(out12 + 4, 8);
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
