/*
 * Converts between spaced hex text and bytes in both directions, so that tests can state and
 * compare packed decimal values as readable strings.
 */
#pragma once
// Packed-BCD values written as hex bytes in tests ("99 99 87 50").
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    unsigned v = 0;
    int n = 0;
    for (char c : text) {
        if (c == ' ') continue;
        v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        // Two digits make a byte; a digit left alone at the end is dropped, so "12 3" gives one
        // byte.
        if (++n == 2) {
            out.push_back(static_cast<uint8_t>(v));
            v = 0;
            n = 0;
        }
    }
    return out;
}

inline std::string ToHex(const uint8_t* p, size_t len) {
    std::string s;
    char buf[4];
    for (size_t i = 0; i < len; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", p[i]);
        s += buf;
    }
    return s;
}
