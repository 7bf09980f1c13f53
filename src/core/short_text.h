#pragma once
// A value of a report line (an amount, a count) held on the stack: a long
// report formats tens of thousands of them, and a wxString each would cost an
// allocation and a copy more per line.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>

struct ShortText {
    static constexpr size_t kCapacity = 64;
    wchar_t text[kCapacity];
    size_t length = 0;

    operator wxString() const { return wxString(text, length); }
};

// BcdText's text.
ShortText BcdShortText(const uint8_t* value, int decimals, int len);
// Decimal digits with a leading '-' below zero.
ShortText CountText(long long n);
// "0x" and upper-case hexadecimal digits without leading zeros (printf's
// "0x%lX", without its locale and format parsing).
ShortText HexCodeText(unsigned long long n);
