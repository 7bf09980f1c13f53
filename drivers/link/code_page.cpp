/*
 * Turns UTF-8 text into one of two 8-bit code pages in two steps: the bytes are decoded to code
 * points, then each code point is looked up in one table that holds both target bytes. The two
 * public functions differ only in the column they pick. No state is kept between calls.
 */
#include "code_page.h"

#include <cstdint>
#include <vector>

namespace klv {
namespace {

// One letter with its byte in each code page: ą is 0xB9 in one and 0x86 in the other.
struct Letter {
    char32_t code;
    uint8_t cp1250;
    uint8_t mazovia;
};

// ą ć ę ł ń ó ś ź ż and their capitals.
const Letter kLetters[] = {
    {U'ą', 0xB9, 0x86}, {U'ć', 0xE6, 0x8D}, {U'ę', 0xEA, 0x91}, {U'ł', 0xB3, 0x92},
    {U'ń', 0xF1, 0xA4}, {U'ó', 0xF3, 0xA2}, {U'ś', 0x9C, 0x9E}, {U'ź', 0x9F, 0xA6},
    {U'ż', 0xBF, 0xA7}, {U'Ą', 0xA5, 0x8F}, {U'Ć', 0xC6, 0x95}, {U'Ę', 0xCA, 0x90},
    {U'Ł', 0xA3, 0x9C}, {U'Ń', 0xD1, 0xA5}, {U'Ó', 0xD3, 0xA3}, {U'Ś', 0x8C, 0x98},
    {U'Ź', 0x8F, 0xA0}, {U'Ż', 0xAF, 0xA1},
};

// Appends code points to `out` and stops at the first malformed sequence. `out` may then hold a
// partial text, which Convert drops.
bool DecodeUtf8(const std::string& s, std::vector<char32_t>& out) {
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = static_cast<uint8_t>(s[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) return false;
        // The mask keeps the lead byte's payload bits. For ą, bytes C4 85, 0xC4 & 0x1F gives 4,
        // and (4 << 6) | 5 gives 0x105.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const uint8_t cc = static_cast<uint8_t>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return true;
}

std::string Convert(const std::string& utf8, bool mazovia) {
    std::vector<char32_t> cps;
    if (!DecodeUtf8(utf8, cps)) return utf8;
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char mapped = '?';
        for (const Letter& l : kLetters) {
            if (l.code == cp) mapped = static_cast<char>(mazovia ? l.mazovia : l.cp1250);
        }
        out.push_back(mapped);
    }
    return out;
}

}  // namespace

std::string Utf8ToCp1250(const std::string& utf8) { return Convert(utf8, false); }
std::string Utf8ToMazovia(const std::string& utf8) { return Convert(utf8, true); }

}  // namespace klv
