/*
 * Each Mazovia byte is swapped for its windows-1250 counterpart through a fixed table, and the
 * resulting buffer is then decoded in a single FromCodePage call.
 */
#include "mazovia.h"

#include "fiscal/code_page.h"

#include <cstdint>
#include <string>

namespace {
uint8_t ToCp1250(uint8_t b) {
    switch (b) {
        case 0x86: return 0xB9;  // ą
        case 0x8D: return 0xE6;  // ć
        case 0x8F: return 0xA5;  // Ą
        case 0x90: return 0xCA;  // Ę
        case 0x91: return 0xEA;  // ę
        case 0x92: return 0xB3;  // ł
        case 0x95: return 0xC6;  // Ć
        case 0x98: return 0x8C;  // Ś
        case 0x9C: return 0xA3;  // Ł
        case 0x9E: return 0x9C;  // ś
        case 0xA0: return 0x8F;  // Ź
        case 0xA1: return 0xAF;  // Ż
        case 0xA2: return 0xF3;  // ó
        case 0xA3: return 0xD3;  // Ó
        case 0xA4: return 0xF1;  // ń
        case 0xA5: return 0xD1;  // Ń
        case 0xA6: return 0x9F;  // ź
        case 0xA7: return 0xBF;  // ż
        // Bytes from 0x80 up that have no case pass through as well, so they are later read as
        // whatever windows-1250 has at that value.
        default: return b;
    }
}
}  // namespace

wxString MazoviaToText(const char* bytes, size_t length) {
    // A null pointer gives empty text whatever length says; otherwise length alone bounds the
    // input, and a zero byte does not end it.
    if (!bytes) return wxString();
    std::basic_string<uint8_t> converted;
    converted.reserve(length);
    for (size_t i = 0; i < length; ++i) converted.push_back(ToCp1250(static_cast<uint8_t>(bytes[i])));
    return FromCodePage(converted.data(), converted.size());
}
