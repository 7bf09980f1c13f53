#pragma once
// Packed decimal digits held in a 64-bit lane, four bits a digit: the checks
// the BCD arithmetic and the tax split share.
#include <cstdint>

// The nibble n in each of the low digits of a lane.
constexpr uint64_t EveryDigit(unsigned n, int digits) {
    uint64_t x = 0;
    for (int i = 0; i < digits; ++i) x = x << 4 | n;
    return x;
}

// Non-zero when a nibble of x is above 9: bit 3 set together with bit 2 or bit 1.
inline uint64_t DigitFaults(uint64_t x) {
    constexpr uint64_t b3 = EveryDigit(8, 16), b2 = EveryDigit(4, 16), b1 = EveryDigit(2, 16);
    return x & b3 & ((x & b2) << 1 | (x & b1) << 2);
}
