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
    for (int i = 0; i < n; ++i) out[i] = p ? static_cast<uint8_t>(0xFF - p[i]) : 0;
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
