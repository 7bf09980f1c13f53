/*
 * Formats numbers into a fixed stack buffer; the integer versions collect digits from the lowest
 * up and then copy them in reverse.
 */
#include "short_text.h"

#include "bcd.h"

ShortText BcdShortText(const uint8_t* value, int decimals, int len) {
    static_assert(BcdTextSize(12) - 1 <= ShortText::kCapacity, "room for the longest amount");
    ShortText t;
    t.length = bcd_to_wide_text(t.text, value, decimals, len);
    return t;
}

ShortText HexCodeText(unsigned long long n) {
    // Four bits per digit, so a 64-bit value needs at most 16.
    wchar_t digits[16];
    size_t d = 0;
    do {
        digits[d++] = L"0123456789ABCDEF"[n & 15];
        n >>= 4;
    } while (n);
    ShortText t;
    t.text[t.length++] = L'0';
    t.text[t.length++] = L'x';
    while (d) t.text[t.length++] = digits[--d];
    return t;
}

ShortText CountText(long long n) {
    wchar_t digits[24];
    size_t d = 0;
    // Negating in unsigned arithmetic also covers the lowest long long, whose positive value does
    // not fit the signed type.
    unsigned long long u =
        n < 0 ? 0ull - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    do {
        digits[d++] = static_cast<wchar_t>(L'0' + u % 10);
        u /= 10;
    } while (u);
    ShortText t;
    if (n < 0) t.text[t.length++] = L'-';
    while (d) t.text[t.length++] = digits[--d];
    return t;
}
