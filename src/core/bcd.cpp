/*
 * Does signed decimal arithmetic and text conversion on packed BCD numbers, two digits per byte,
 * most significant byte first. Negative numbers are ten's complements, so a top digit of 5 or more
 * means minus. Addition runs in 64-bit lanes and falls back to a digit loop when a nibble is not
 * decimal; division unpacks the digits, works on magnitudes and puts the signs back at the end.
 * The text functions that take no separator share one global character, which has to be set before
 * they are used.
 */
#include "bcd.h"

#include "packed_digits.h"
#include "short_text.h"

#include <wx/string.h>

#include <cstring>

namespace {

constexpr int kMaxLen = 12;
constexpr int kMaxDigits = 2 * kMaxLen;

// Until bcd_set_decimal_char is called this is a NUL, and a text with decimals would end where its
// separator belongs.
char g_decimalChar = '\0';

// One decimal digit per element, most significant first. Nibbles above 9 (only
// found in damaged data) read as 9 so the arithmetic stays in range.
struct Digits {
    // Digits in use, twice the byte count; the elements after them stay 0.
    int n = 0;
    uint8_t d[kMaxDigits] = {};
};

constexpr uint8_t Nibble(uint8_t v) { return v > 9 ? 9 : v; }

Digits Unpack(const uint8_t* a, int len) {
    Digits r;
    r.n = 2 * len;
    for (int i = 0; i < len; ++i) {
        r.d[2 * i] = Nibble(a[i] >> 4);
        r.d[2 * i + 1] = Nibble(a[i] & 0x0F);
    }
    return r;
}

// Writes s.n / 2 bytes and checks no digit: each must already be 0 to 9, or it would spill into
// its neighbour.
void Pack(const Digits& s, uint8_t* out) {
    for (int i = 0; i < s.n / 2; ++i)
        out[i] = static_cast<uint8_t>((s.d[2 * i] << 4) | s.d[2 * i + 1]);
}

// The widths bcd_add and bcd_sub accept; with another one they leave a as it was.
bool IsArithWidth(int len) { return len == 4 || len == 6 || len == 12; }

// In a single byte the range would be -50 (0x50) to 49 (0x49), with 0x99 as -1.
bool IsNegative(const uint8_t* a) { return (a[0] >> 4) >= 5; }

// Zero has all s.n digits leading, which is why a zero divisor must not reach DivideUnsigned.
int LeadingZeros(const Digits& s) {
    int z = 0;
    while (z < s.n && s.d[z] == 0) ++z;
    return z;
}

// Both numbers need the same n. Equal numbers count as true, so a division that comes out even
// leaves remainder 0.
bool GreaterOrEqual(const Digits& a, const Digits& b) {
    for (int i = 0; i < a.n; ++i)
        if (a.d[i] != b.d[i]) return a.d[i] > b.d[i];
    return true;
}

// a must not be below b: a borrow out of the top digit is dropped.
void SubInPlace(Digits& a, const Digits& b) {
    int borrow = 0;
    for (int i = a.n - 1; i >= 0; --i) {
        int v = a.d[i] - b.d[i] - borrow;
        borrow = v < 0;
        a.d[i] = static_cast<uint8_t>(v < 0 ? v + 10 : v);
    }
}

// Unsigned restoring long division of 24-digit numbers; divisor not zero.
void DivideUnsigned(const Digits& dividend, const Digits& divisor, Digits& q, Digits& r) {
    q = Digits{};
    q.n = kMaxDigits;
    // Set before the early return: a divisor with more digits than the dividend gives quotient 0
    // and the whole dividend as remainder.
    r = dividend;
    // How far the divisor moves left until the top digits line up. 1234 / 12 has 20 and 22 leading
    // zeros, so shift is 2 and d starts as 1200.
    const int shift = LeadingZeros(divisor) - LeadingZeros(dividend);
    if (shift < 0) return;
    Digits d{};
    d.n = kMaxDigits;
    for (int i = 0; i + shift < kMaxDigits; ++i) d.d[i] = divisor.d[i + shift];
    for (int p = shift; p >= 0; --p) {
        int count = 0;
        // Nine subtractions are enough, because r is below ten times d at each step. For 1234 /
        // 12, 1200 goes once and leaves 34, 120 goes no times, 12 goes twice and leaves 10:
        // quotient 102, remainder 10.
        while (count < 9 && GreaterOrEqual(r, d)) {
            SubInPlace(r, d);
            ++count;
        }
        q.d[kMaxDigits - 1 - p] = static_cast<uint8_t>(count);
        // One place right for the next quotient digit. Up to p = 0 this only takes back zeros the
        // left shift brought in; the move after that drops a real digit, but d is no longer used.
        for (int i = kMaxDigits - 1; i > 0; --i) d.d[i] = d.d[i - 1];
        d.d[0] = 0;
    }
}

void Magnitude(uint8_t* out, const uint8_t* a) {
    std::memcpy(out, a, kMaxLen);
    // The lowest value, 0x50 followed by zeros, negates to itself. That is still its magnitude, as
    // the division reads the digits unsigned.
    if (IsNegative(a)) bcd_neg(out, kMaxLen);
}

}  // namespace

void bcd_set_decimal_char(char c) { g_decimalChar = c; }
char bcd_decimal_char() { return g_decimalChar; }

// Reads an amount as an integer scaled by decimals: "12.5" with 2 decimals becomes 1250. Surplus
// fraction digits are kept, not rounded: "1.2345" becomes 12345 and *excessOut is 2, for the
// caller to deal with. Returns 1 for a text that is no number or does not fit.
int bcd_from_text(uint8_t* out, int* excessOut, const char* text, int decimals, int len) {
    if (!out || !text || len < 1 || len > kMaxLen) return 1;
    const int maxDigits = 2 * len;
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    uint8_t kept[kMaxDigits + kMaxDigits];
    int count = 0;
    bool separatorSeen = false;
    int separatorPos = 0;
    bool anyDigit = false;
    for (; *p; ++p) {
        // Tested before each character, so count never passes maxDigits and kept cannot overflow.
        if (count >= maxDigits) return 1;
        const char c = *p;
        if (c == '.' || c == ',') {
            // A second separator or one at the very end is refused, while ".5" is accepted.
            if (separatorSeen || p[1] == '\0') return 1;
            separatorSeen = true;
            separatorPos = count;
        } else if (c >= '0' && c <= '9') {
            anyDigit = true;
            // Leading zeros before the separator take no room. Those after it must stay, since the
            // fraction length counts them: "0.05" keeps 0 and 5.
            if (c == '0' && count == 0 && !separatorSeen) continue;
            kept[count++] = static_cast<uint8_t>(c - '0');
        } else {
            return 1;
        }
    }
    // Not the same as count == 0: "0" keeps no digit but is a valid zero.
    if (!anyDigit) return 1;
    const int fraction = separatorSeen ? count - separatorPos : 0;
    int excess = 0;
    if (fraction <= decimals) {
        if (count + (decimals - fraction) > maxDigits) return 1;
        for (int i = fraction; i < decimals; ++i) kept[count++] = 0;
    } else {
        excess = fraction - decimals;
    }
    if (excessOut) *excessOut = excess;
    Digits s;
    s.n = maxDigits;
    // Right-aligned; the places above stay 0.
    for (int i = 0; i < count; ++i) s.d[maxDigits - count + i] = kept[i];
    Pack(s, out);
    // A top digit of 5 or more would read back as a minus sign. out is already written here, so it
    // means nothing after a 1.
    if (s.d[0] >= 5) return 1;
    // Negating zero gives zero again, so "-0" needs no case of its own.
    if (negative) bcd_neg(out, len);
    return 0;
}

namespace {
// Each byte's two digits as characters (a nibble above 9 reads as 9), so
// that an amount is written a byte at a time.
template <typename Char>
struct DigitPairText {
    Char pair[256][2];
};

template <typename Char>
constexpr DigitPairText<Char> MakeDigitPairText() {
    DigitPairText<Char> t{};
    for (int b = 0; b < 256; ++b) {
        t.pair[b][0] = static_cast<Char>('0' + Nibble(static_cast<uint8_t>(b >> 4)));
        t.pair[b][1] = static_cast<Char>('0' + Nibble(static_cast<uint8_t>(b & 0x0F)));
    }
    return t;
}

// One table for each character type, computed at compile time.
template <typename Char>
constexpr DigitPairText<Char> kDigitPairText = MakeDigitPairText<Char>();

// Whole bytes on both sides of the separator (every amount): the digits go
// out a byte at a time after the leading zero bytes, found with a load or two.
template <typename Char, int len>
Char* WriteWholeBytes(Char* w, const uint8_t* value, int decimals, char separator) {
    // A copy, because negating works in place and the caller's value must stay as it is.
    uint8_t v[len];
    std::memcpy(v, value, len);
    if (IsNegative(v)) {
        *w++ = '-';
        bcd_neg(v, len);
    }
    const auto& pairs = kDigitPairText<Char>.pair;
    // Each byte after the separator holds two decimals: six bytes with 2 decimals have 5
    // whole-number bytes.
    const int intBytes = len - decimals / 2;
    // The first non-zero byte: little-endian loads put it in the lowest bits.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "byte order");
    static_assert(len == 12 || len == 6, "amount widths");
    int b;
    uint32_t head4;
    if constexpr (len == 12) {
        uint64_t head8;
        std::memcpy(&head8, v, 8);
        std::memcpy(&head4, v + 8, 4);
        // The trailing zero bits divided by 8 give the index of the first non-zero byte.
        // __builtin_ctz is undefined for 0, so each part is tested first; 12 means that all bytes
        // are zero.
        b = head8 ? __builtin_ctzll(head8) / 8 : head4 ? 8 + __builtin_ctz(head4) / 8 : 12;
    } else {
        std::memcpy(&head4, v, 4);
        // Covers four of the six bytes; from 4 on the loop below looks at the rest.
        b = head4 ? __builtin_ctz(head4) / 8 : 4;
    }
    while (b < intBytes && v[b] == 0) ++b;
    // The first non-zero byte may lie among the decimals, as in 0,05; the whole part is then a
    // single 0.
    if (b > intBytes) b = intBytes;
    if (b == intBytes) {
        *w++ = '0';
    } else {
        // Only the first byte can have a leading zero to drop. 00 00 00 01 23 45 with 2 decimals
        // writes 1, then 23, the separator and 45.
        if (v[b] >> 4) *w++ = pairs[v[b]][0];
        *w++ = pairs[v[b]][1];
        for (++b; b < intBytes; ++b, w += 2) std::memcpy(w, pairs[v[b]], sizeof pairs[0]);
    }
    if (decimals != 0) {
        *w++ = static_cast<Char>(separator);
        for (b = intBytes; b < len; ++b, w += 2) std::memcpy(w, pairs[v[b]], sizeof pairs[0]);
    }
    return w;
}

// bcd_to_text's text without its NUL, in chars or wide characters; returns
// the end. Reports format tens of thousands of amounts, so the digits are
// written once, straight into the caller's buffer.
template <typename Char>
Char* WriteBcdText(Char* w, const uint8_t* value, int decimals, int len, char separator) {
    if (len < 1 || len > kMaxLen) return w;
    const int digits = 2 * len;
    // An odd number of decimals splits a byte at the separator, so it takes the digit-by-digit
    // path below, as do other widths.
    if (decimals >= 0 && decimals <= digits && decimals % 2 == 0) {
        if (len == 12) return WriteWholeBytes<Char, 12>(w, value, decimals, separator);
        if (len == 6) return WriteWholeBytes<Char, 6>(w, value, decimals, separator);
    }
    uint8_t v[kMaxLen];
    std::memcpy(v, value, static_cast<size_t>(len));
    if (IsNegative(v)) {
        *w++ = '-';
        bcd_neg(v, len);
    }
    const auto& pairs = kDigitPairText<Char>.pair;
    int intDigits = decimals <= 0 ? digits : digits - decimals;
    if (intDigits < 0) intDigits = 0;
    // An even i is the high digit of byte i / 2, an odd one the low digit.
    auto digit = [&](int i) { return pairs[v[i >> 1]][i & 1]; };
    // 00 00 12 34 with 3 decimals has 5 whole-number digits: four zeros are skipped, then 1, the
    // separator and 234 are written.
    int i = 0;
    while (i < intDigits && digit(i) == '0') ++i;
    if (i == intDigits) *w++ = '0';
    for (; i < intDigits; ++i) *w++ = digit(i);
    if (decimals != 0) {
        *w++ = static_cast<Char>(separator);
        for (i = intDigits; i < digits; ++i) *w++ = digit(i);
    }
    return w;
}
}  // namespace

// For twelve bytes out needs up to 28 chars: a minus, a lone 0, the separator, 24 digits and the
// NUL.
void bcd_to_text(char* out, const uint8_t* value, int decimals, int len) {
    bcd_to_text_with(out, value, decimals, len, g_decimalChar);
}

void bcd_to_text_with(char* out, const uint8_t* value, int decimals, int len, char separator) {
    *WriteBcdText(out, value, decimals, len, separator) = '\0';
}

// Returns the length and writes no terminating NUL; a caller that needs one adds it.
size_t bcd_to_wide_text(wchar_t* out, const uint8_t* value, int decimals, int len) {
    return static_cast<size_t>(WriteBcdText(out, value, decimals, len, g_decimalChar) - out);
}

wxString BcdText(const uint8_t* value, int decimals, int len) {
    return BcdShortText(value, decimals, len);
}

namespace {
// The byte swap puts the first byte, which holds the most significant digits, on top, so that
// carries run the right way. memcpy allows any alignment.
uint64_t Load64(const uint8_t* p) {
    uint64_t x;
    std::memcpy(&x, p, 8);
    return __builtin_bswap64(x);
}

uint32_t Load32(const uint8_t* p) {
    uint32_t x;
    std::memcpy(&x, p, 4);
    return __builtin_bswap32(x);
}

void Store64(uint8_t* p, uint64_t x) {
    x = __builtin_bswap64(x);
    std::memcpy(p, &x, 8);
}

void Store32(uint8_t* p, uint32_t x) {
    x = __builtin_bswap32(x);
    std::memcpy(p, &x, 4);
}

// Packed-BCD addition of up to twelve digits with carry, in binary: every
// digit is biased by 6 so that decimal carries become binary ones, and the
// bias is taken back from the digits that did not carry.
template <int digits>
uint64_t AddLane(uint64_t a, uint64_t b, uint64_t& carry) {
    constexpr uint64_t bias = EveryDigit(6, digits);
    // Bit 4k: the carry out of digit k-1, the top digit's included.
    constexpr uint64_t carryBits = EveryDigit(1, digits) << 4;
    // 7 + 5: 7 + 6 is 13, plus 5 is 0x12, so the digit is 2 and the carry is already in the next
    // one. 3 + 4: 3 + 6 + 4 is 13 without a carry, and taking 6 back leaves 7.
    const uint64_t t1 = a + bias;
    const uint64_t t2 = t1 + b + carry;
    // The XOR of the sum with both addends leaves the carry that entered each bit.
    const uint64_t noCarry = ~(t2 ^ t1 ^ b) & carryBits;
    // Shifted by 2 and 3, the marker of a digit becomes 4 and 2 in that digit, together the 6 to
    // take back.
    const uint64_t r = t2 - ((noCarry >> 2) | (noCarry >> 3));
    // Read before the mask below cuts it off.
    carry = r >> (4 * digits) & 1;
    return r & ((uint64_t{1} << (4 * digits)) - 1);
}

// a += the twelve-byte value whose digits are yh (high six bytes) and yl,
// twelve digits per lane; false when a nibble is no decimal digit.
bool AddWidened(uint8_t* a, uint64_t yh, uint64_t yl) {
    constexpr uint64_t low48 = (uint64_t{1} << 48) - 1;
    // The loads overlap in the middle to stay inside the twelve bytes: the shift drops bytes 6 and
    // 7 from the first, the mask bytes 4 and 5 from the second.
    const uint64_t xh = Load64(a) >> 16, xl = Load64(a + 4) & low48;
    // Nothing is stored before this test, so the digit loop can still start from the original a.
    // It also precedes the shortcut for zero, so a damaged a reaches that loop even when nothing
    // is added.
    if (DigitFaults(xh) | DigitFaults(xl) | DigitFaults(yh) | DigitFaults(yl)) return false;
    if ((yh | yl) == 0) return true;  // most slots of a daily report are empty
    uint64_t carry = 0;
    const uint64_t rl = AddLane<12>(xl, yl, carry);
    // The carry out of the top lane is dropped, as ten's complement needs: -1, all nines, plus 1
    // gives 0.
    const uint64_t rh = AddLane<12>(xh, yh, carry);
    // The first eight bytes take all of rh and the top two bytes of rl; the last four bytes are
    // the rest of rl.
    Store64(a, rh << 16 | rl >> 32);
    Store32(a + 8, static_cast<uint32_t>(rl));
    return true;
}

bool Add12(uint8_t* a, const uint8_t* b) {
    constexpr uint64_t low48 = (uint64_t{1} << 48) - 1;
    return AddWidened(a, Load64(b) >> 16, Load64(b + 4) & low48);
}

bool Add6(uint8_t* a, const uint8_t* b) {
    // Twelve digits fit one lane. They are gathered from four bytes and two, so nothing past a[5]
    // is read.
    const uint64_t x = uint64_t{Load32(a)} << 16 | (a[4] << 8 | a[5]);
    const uint64_t y = uint64_t{Load32(b)} << 16 | (b[4] << 8 | b[5]);
    if (DigitFaults(x) | DigitFaults(y)) return false;
    uint64_t carry = 0;
    const uint64_t r = AddLane<12>(x, y, carry);
    Store32(a, static_cast<uint32_t>(r >> 16));
    a[4] = static_cast<uint8_t>(r >> 8);
    a[5] = static_cast<uint8_t>(r);
    return true;
}

bool Add4(uint8_t* a, const uint8_t* b) {
    const uint64_t x = Load32(a), y = Load32(b);
    if (DigitFaults(x) | DigitFaults(y)) return false;
    uint64_t carry = 0;
    Store32(a, static_cast<uint32_t>(AddLane<8>(x, y, carry)));
    return true;
}

// False means that a is unchanged and the caller has to add digit by digit.
bool AddFast(uint8_t* a, const uint8_t* b, int len) {
    switch (len) {
    case 4: return Add4(a, b);
    case 6: return Add6(a, b);
    case 12: return Add12(a, b);
    default: return false;
    }
}
}  // namespace

void bcd_add(uint8_t* a, const uint8_t* b, int len) {
    // From here on only numbers with a damaged nibble are left; the loop counts it as 9 and writes
    // back proper digits.
    if (!IsArithWidth(len) || AddFast(a, b, len)) return;
    int carry = 0;
    for (int i = len - 1; i >= 0; --i) {
        // 0x27 + 0x35: 7 + 5 gives 2 and a carry, 2 + 3 + 1 gives 6, so the byte is 0x62.
        int lo = Nibble(a[i] & 0x0F) + Nibble(b[i] & 0x0F) + carry;
        carry = lo >= 10;
        if (carry) lo -= 10;
        int hi = Nibble(a[i] >> 4) + Nibble(b[i] >> 4) + carry;
        carry = hi >= 10;
        if (carry) hi -= 10;
        a[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
}

// The borrow out of the top digit is dropped, so 0 - 1 gives all nines, which is -1.
void bcd_sub(uint8_t* a, const uint8_t* b, int len) {
    if (!IsArithWidth(len)) return;
    int borrow = 0;
    for (int i = len - 1; i >= 0; --i) {
        // 0x12 - 0x05: 2 - 5 borrows and gives 7, then 1 - 0 - 1 gives 0, so the byte is 0x07.
        int lo = Nibble(a[i] & 0x0F) - Nibble(b[i] & 0x0F) - borrow;
        borrow = lo < 0;
        if (borrow) lo += 10;
        int hi = Nibble(a[i] >> 4) - Nibble(b[i] >> 4) - borrow;
        borrow = hi < 0;
        if (borrow) hi += 10;
        a[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
}

// Nine's complement plus one, for any length from 1: 0x25 becomes 0x74, then 0x75.
void bcd_neg(uint8_t* a, int len) {
    if (len < 1) return;
    for (int i = 0; i < len; ++i) {
        const uint8_t hi = static_cast<uint8_t>(9 - Nibble(a[i] >> 4));
        const uint8_t lo = static_cast<uint8_t>(9 - Nibble(a[i] & 0x0F));
        a[i] = static_cast<uint8_t>((hi << 4) | lo);
    }
    // Adds the one and stops at the first digit that does not overflow: 0x20 becomes 0x79, then
    // 0x80.
    for (int i = len - 1; i >= 0; --i) {
        if ((a[i] & 0x0F) < 9) {
            a[i] = static_cast<uint8_t>(a[i] + 1);
            return;
        }
        a[i] &= 0xF0;  // low digit 9 -> 0, carry into the high digit
        if ((a[i] >> 4) < 9) {
            a[i] = static_cast<uint8_t>(a[i] + 0x10);
            return;
        }
        // Both digits were 9, so the one moves on to the next byte. For zero this happens in each
        // byte and the result is zero again.
        a[i] = 0;
    }
}

// Compares twelve-byte numbers and returns -1, 0 or 1; a null b stands for zero.
int bcd_cmp(const uint8_t* a, const uint8_t* b) {
    static const uint8_t zero[kMaxLen] = {};
    if (!b) b = zero;
    const bool na = IsNegative(a), nb = IsNegative(b);
    if (na != nb) return na ? -1 : 1;
    const Digits x = Unpack(a, kMaxLen), y = Unpack(b, kMaxLen);
    // With equal signs the plain digit order is right for negatives too: -2 ends in 98 and -1 in
    // 99.
    for (int i = 0; i < x.n; ++i)
        if (x.d[i] != y.d[i]) return x.d[i] < y.d[i] ? -1 : 1;
    return 0;
}

// Reads twelve bytes, so a six-byte amount has to be widened first.
bool bcd_is_zero(const uint8_t* a) {
    // Two loads in place of twelve: the totals ask this of every slot.
    uint64_t head;
    uint32_t tail;
    std::memcpy(&head, a, 8);
    std::memcpy(&tail, a + 8, 4);
    return (head | tail) == 0;
}

// Signs need no care: modulo 10^24 the product of ten's complements is the right one, so -1 times
// -1 gives 1. A product beyond 24 digits loses its top without notice. out may be a or b, as it is
// written last.
void bcd_mul(uint8_t* out, const uint8_t* a, const uint8_t* b) {
    // Base-100 schoolbook on digit pairs, least significant pair first.
    uint32_t x[kMaxLen], y[kMaxLen], acc[kMaxLen] = {};
    for (int i = 0; i < kMaxLen; ++i) {
        const uint8_t ba = a[kMaxLen - 1 - i], bb = b[kMaxLen - 1 - i];
        x[i] = Nibble(ba >> 4) * 10u + Nibble(ba & 0x0F);
        y[i] = Nibble(bb >> 4) * 10u + Nibble(bb & 0x0F);
    }
    for (int i = 0; i < kMaxLen; ++i) {
        uint32_t carry = 0;
        // Pairs beyond the twelfth are left out, which is the reduction modulo 10^24.
        for (int j = 0; i + j < kMaxLen; ++j) {
            // At most 99 + 99 * 99 + 99 = 9999, so the carry stays below 100.
            const uint32_t v = acc[i + j] + x[i] * y[j] + carry;
            acc[i + j] = v % 100;
            carry = v / 100;
        }
    }
    for (int i = 0; i < kMaxLen; ++i)
        out[kMaxLen - 1 - i] = static_cast<uint8_t>(((acc[i] / 10) << 4) | (acc[i] % 10));
}

// Rounds towards zero, and the remainder takes the sign of the dividend: -7 / 2 gives -3 and
// remainder -1.
void bcd_div(uint8_t* quotient, const uint8_t* dividend, const uint8_t* divisor,
             uint8_t* remainder) {
    uint8_t n[kMaxLen], d[kMaxLen];
    Magnitude(n, dividend);
    Magnitude(d, divisor);
    // Division by zero reports no error: the quotient is 0 and the remainder the dividend. The
    // copy is needed in case quotient is the same memory as dividend.
    if (bcd_is_zero(d)) {
        uint8_t keep[kMaxLen];
        std::memcpy(keep, dividend, kMaxLen);
        std::memset(quotient, 0, kMaxLen);
        std::memcpy(remainder, keep, kMaxLen);
        return;
    }
    // Signs are read before any result is written, since a result may overlay an operand.
    const bool dividendNegative = IsNegative(dividend);
    const bool quotientNegative = dividendNegative != IsNegative(divisor);
    Digits q, r;
    DivideUnsigned(Unpack(n, kMaxLen), Unpack(d, kMaxLen), q, r);
    Pack(q, quotient);
    Pack(r, remainder);
    if (quotientNegative) bcd_neg(quotient, kMaxLen);
    if (dividendNegative) bcd_neg(remainder, kMaxLen);
}

int bcd_pow10(uint8_t* out, int k) {
    // k runs from 0 to 23; the top digit is then at most 1, so the result is never negative.
    if (k < 0 || k >= kMaxDigits) return 1;
    Digits s;
    s.n = kMaxDigits;
    s.d[kMaxDigits - 1 - k] = 1;
    Pack(s, out);
    return 0;
}

// Multiplies by 10^k, or returns 1 and leaves a alone when the result would not fit.
int bcd_shift_left(uint8_t* a, int k, int len) {
    if (len < 1 || len > kMaxLen || k < 0 || k >= 2 * len) return 1;
    Digits s = Unpack(a, len);
    // Digit k becomes the new top digit and so decides the sign. The digits pushed out must be
    // plain sign filling, 0 or 9: 99 99 98 50 (-150) shifted by 1 gives 99 99 85 00 (-1500).
    const uint8_t sign = s.d[k] < 5 ? 0 : 9;
    for (int i = 0; i < k; ++i)
        if (s.d[i] != sign) return 1;
    for (int i = 0; i < s.n; ++i) s.d[i] = i + k < s.n ? s.d[i + k] : 0;
    Pack(s, a);
    return 0;
}

void bcd_widen(uint8_t* out12, const uint8_t* in6) {
    // The copy lets out12 and in6 share memory.
    uint8_t keep[6];
    std::memcpy(keep, in6, 6);
    std::memset(out12, IsNegative(keep) ? 0x99 : 0x00, 6);
    std::memcpy(out12 + 6, keep, 6);
}

int bcd_narrow(uint8_t* out6, const uint8_t* in12) {
    bool allZero = true, allNines = true;
    for (int i = 0; i < 6; ++i) {
        allZero = allZero && in12[i] == 0x00;
        allNines = allNines && in12[i] == 0x99;
    }
    // The upper six bytes must be pure sign filling, and the sign must survive without them: zeros
    // followed by 0x50 are a positive number that would turn negative in six bytes.
    const bool fits = (allZero && in12[6] < 0x50) || (allNines && in12[6] >= 0x50);
    if (!fits) return 1;
    std::memmove(out6, in12 + 6, 6);
    return 0;
}

void bcd_inc(uint8_t* a) {
    uint8_t one[kMaxLen] = {};
    one[kMaxLen - 1] = 1;
    bcd_add(a, one, kMaxLen);
}

// Rounds halves away from zero and returns 1, with out6 untouched, for a zero divisor or a
// quotient too large for six bytes.
int bcd_div_round(uint8_t* out6, const uint8_t* dividend12, const uint8_t* divisor12) {
    uint8_t n[kMaxLen], d[kMaxLen];
    Magnitude(n, dividend12);
    Magnitude(d, divisor12);
    if (bcd_is_zero(d)) return 1;
    const bool negative = IsNegative(dividend12) != IsNegative(divisor12);
    Digits q, r;
    const Digits divisor = Unpack(d, kMaxLen);
    DivideUnsigned(Unpack(n, kMaxLen), divisor, q, r);
    // Comparing r with divisor - r avoids doubling r, which could need a 25th digit. For 7 / 2, r
    // and rest are both 1, so 3 becomes 4; the sign comes later, so -7 / 2 gives -4.
    Digits rest = divisor;
    SubInPlace(rest, r);
    uint8_t quotient[kMaxLen];
    Pack(q, quotient);
    if (GreaterOrEqual(r, rest)) bcd_inc(quotient);  // twice the remainder reaches the divisor
    if (negative) bcd_neg(quotient, kMaxLen);
    return bcd_narrow(out6, quotient);
}

void bcd_add_short(uint8_t* acc12, const uint8_t* value6) {
    // value6 is widened in registers and read a byte at a time: it was
    // usually just written byte by byte, and a wider load of it would wait
    // for those stores to reach the cache.
    uint64_t y = 0;
    for (int i = 0; i < 6; ++i) y = y << 8 | value6[i];
    // The high lane is the sign filling, nines for a negative value. When this fails acc12 is
    // unchanged, and the slower way below starts afresh.
    if (!DigitFaults(y) && AddWidened(acc12, IsNegative(value6) ? EveryDigit(9, 12) : 0, y)) return;
    uint8_t wide[kMaxLen];
    bcd_widen(wide, value6);
    bcd_add(acc12, wide, kMaxLen);
}

// rate already holds four packed digits and is only moved into place: 0x2300 becomes the amount
// 2300.
void bcd_rate_to_amount(uint8_t* out6, uint16_t rate) {
    std::memset(out6, 0, 6);
    out6[4] = static_cast<uint8_t>(rate >> 8);
    out6[5] = static_cast<uint8_t>(rate & 0xFF);
}
