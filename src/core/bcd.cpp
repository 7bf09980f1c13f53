#include "bcd.h"

#include "short_text.h"

#include <wx/string.h>

#include <cstring>

namespace {

constexpr int kMaxLen = 12;
constexpr int kMaxDigits = 2 * kMaxLen;

char g_decimalChar = '\0';

// One decimal digit per element, most significant first. Nibbles above 9 (only
// found in damaged data) read as 9 so the arithmetic stays in range.
struct Digits {
    int n = 0;
    uint8_t d[kMaxDigits] = {};
};

uint8_t Nibble(uint8_t v) { return v > 9 ? 9 : v; }

Digits Unpack(const uint8_t* a, int len) {
    Digits r;
    r.n = 2 * len;
    for (int i = 0; i < len; ++i) {
        r.d[2 * i] = Nibble(a[i] >> 4);
        r.d[2 * i + 1] = Nibble(a[i] & 0x0F);
    }
    return r;
}

void Pack(const Digits& s, uint8_t* out) {
    for (int i = 0; i < s.n / 2; ++i)
        out[i] = static_cast<uint8_t>((s.d[2 * i] << 4) | s.d[2 * i + 1]);
}

bool IsArithWidth(int len) { return len == 4 || len == 6 || len == 12; }

bool IsNegative(const uint8_t* a) { return (a[0] >> 4) >= 5; }

int LeadingZeros(const Digits& s) {
    int z = 0;
    while (z < s.n && s.d[z] == 0) ++z;
    return z;
}

bool GreaterOrEqual(const Digits& a, const Digits& b) {
    for (int i = 0; i < a.n; ++i)
        if (a.d[i] != b.d[i]) return a.d[i] > b.d[i];
    return true;
}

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
    r = dividend;
    const int shift = LeadingZeros(divisor) - LeadingZeros(dividend);
    if (shift < 0) return;
    Digits d{};
    d.n = kMaxDigits;
    for (int i = 0; i + shift < kMaxDigits; ++i) d.d[i] = divisor.d[i + shift];
    for (int p = shift; p >= 0; --p) {
        int count = 0;
        while (count < 9 && GreaterOrEqual(r, d)) {
            SubInPlace(r, d);
            ++count;
        }
        q.d[kMaxDigits - 1 - p] = static_cast<uint8_t>(count);
        for (int i = kMaxDigits - 1; i > 0; --i) d.d[i] = d.d[i - 1];
        d.d[0] = 0;
    }
}

void Magnitude(uint8_t* out, const uint8_t* a) {
    std::memcpy(out, a, kMaxLen);
    if (IsNegative(a)) bcd_neg(out, kMaxLen);
}

}  // namespace

void bcd_set_decimal_char(char c) { g_decimalChar = c; }
char bcd_decimal_char() { return g_decimalChar; }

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
        if (count >= maxDigits) return 1;
        const char c = *p;
        if (c == '.' || c == ',') {
            if (separatorSeen || p[1] == '\0') return 1;
            separatorSeen = true;
            separatorPos = count;
        } else if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (c == '0' && count == 0 && !separatorSeen) continue;
            kept[count++] = static_cast<uint8_t>(c - '0');
        } else {
            return 1;
        }
    }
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
    for (int i = 0; i < count; ++i) s.d[maxDigits - count + i] = kept[i];
    Pack(s, out);
    if (s.d[0] >= 5) return 1;
    if (negative) bcd_neg(out, len);
    return 0;
}

namespace {
// bcd_to_text's text without its NUL, in chars or wide characters; returns
// the end. Reports format tens of thousands of amounts, so the digits are
// written once, straight into the caller's buffer.
template <typename Char>
Char* WriteBcdText(Char* w, const uint8_t* value, int decimals, int len, char separator) {
    if (len < 1 || len > kMaxLen) return w;
    uint8_t v[kMaxLen];
    std::memcpy(v, value, static_cast<size_t>(len));
    if (IsNegative(v)) {
        *w++ = '-';
        bcd_neg(v, len);
    }
    const int digits = 2 * len;
    int intDigits = decimals <= 0 ? digits : digits - decimals;
    if (intDigits < 0) intDigits = 0;
    // i counts from 0 upwards, so the halving and the parity are shifts and masks.
    auto digit = [&v](int i) {
        const uint8_t byte = v[i >> 1];
        return static_cast<Char>('0' + Nibble(i & 1 ? byte & 0x0F : byte >> 4));
    };
    int i = 0;
    // Whole zero bytes first, eight at a time: most amounts are a few digits
    // in a wide field.
    const uint64_t zero8 = 0;
    while (i + 16 <= intDigits && std::memcmp(v + (i >> 1), &zero8, 8) == 0) i += 16;
    while (i + 2 <= intDigits && v[i >> 1] == 0) i += 2;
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

void bcd_to_text(char* out, const uint8_t* value, int decimals, int len) {
    bcd_to_text_with(out, value, decimals, len, g_decimalChar);
}

void bcd_to_text_with(char* out, const uint8_t* value, int decimals, int len, char separator) {
    *WriteBcdText(out, value, decimals, len, separator) = '\0';
}

size_t bcd_to_wide_text(wchar_t* out, const uint8_t* value, int decimals, int len) {
    return static_cast<size_t>(WriteBcdText(out, value, decimals, len, g_decimalChar) - out);
}

wxString BcdText(const uint8_t* value, int decimals, int len) {
    return BcdShortText(value, decimals, len);
}

namespace {
// Eight packed digits of a, big-endian from p.
uint32_t Lane(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool LaneDigitsValid(uint32_t x) {
    // A nibble above 9 has bit 3 set together with bit 2 or bit 1.
    return (x & 0x88888888u & ((x & 0x44444444u) << 1 | (x & 0x22222222u) << 2)) == 0;
}

// Packed-BCD addition of eight digits with carry, in binary: every digit is
// biased by 6 so that decimal carries become binary ones, and the bias is
// taken back from the digits that did not carry.
uint32_t AddLane(uint32_t a, uint32_t b, uint32_t& carry) {
    const uint64_t t1 = static_cast<uint64_t>(a) + 0x66666666u;
    const uint64_t t2 = t1 + b + carry;
    const uint64_t noCarry = ~(t2 ^ t1 ^ b) & 0x111111110ull;
    const uint64_t r = t2 - ((noCarry >> 2) | (noCarry >> 3));
    carry = static_cast<uint32_t>(r >> 32) & 1u;
    return static_cast<uint32_t>(r);
}
}  // namespace

void bcd_add(uint8_t* a, const uint8_t* b, int len) {
    if (!IsArithWidth(len)) return;
    if (len % 4 == 0) {
        uint32_t la[3], lb[3];
        bool valid = true;
        for (int i = 0; i < len / 4; ++i) {
            la[i] = Lane(a + 4 * i);
            lb[i] = Lane(b + 4 * i);
            valid = valid && LaneDigitsValid(la[i]) && LaneDigitsValid(lb[i]);
        }
        if (valid) {
            uint32_t carry = 0;
            for (int i = len / 4 - 1; i >= 0; --i) {
                const uint32_t r = AddLane(la[i], lb[i], carry);
                a[4 * i] = static_cast<uint8_t>(r >> 24);
                a[4 * i + 1] = static_cast<uint8_t>(r >> 16);
                a[4 * i + 2] = static_cast<uint8_t>(r >> 8);
                a[4 * i + 3] = static_cast<uint8_t>(r);
            }
            return;
        }
    }
    int carry = 0;
    for (int i = len - 1; i >= 0; --i) {
        int lo = Nibble(a[i] & 0x0F) + Nibble(b[i] & 0x0F) + carry;
        carry = lo >= 10;
        if (carry) lo -= 10;
        int hi = Nibble(a[i] >> 4) + Nibble(b[i] >> 4) + carry;
        carry = hi >= 10;
        if (carry) hi -= 10;
        a[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
}

void bcd_sub(uint8_t* a, const uint8_t* b, int len) {
    if (!IsArithWidth(len)) return;
    int borrow = 0;
    for (int i = len - 1; i >= 0; --i) {
        int lo = Nibble(a[i] & 0x0F) - Nibble(b[i] & 0x0F) - borrow;
        borrow = lo < 0;
        if (borrow) lo += 10;
        int hi = Nibble(a[i] >> 4) - Nibble(b[i] >> 4) - borrow;
        borrow = hi < 0;
        if (borrow) hi += 10;
        a[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
}

void bcd_neg(uint8_t* a, int len) {
    if (len < 1) return;
    for (int i = 0; i < len; ++i) {
        const uint8_t hi = static_cast<uint8_t>(9 - Nibble(a[i] >> 4));
        const uint8_t lo = static_cast<uint8_t>(9 - Nibble(a[i] & 0x0F));
        a[i] = static_cast<uint8_t>((hi << 4) | lo);
    }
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
        a[i] = 0;
    }
}

int bcd_cmp(const uint8_t* a, const uint8_t* b) {
    static const uint8_t zero[kMaxLen] = {};
    if (!b) b = zero;
    const bool na = IsNegative(a), nb = IsNegative(b);
    if (na != nb) return na ? -1 : 1;
    const Digits x = Unpack(a, kMaxLen), y = Unpack(b, kMaxLen);
    for (int i = 0; i < x.n; ++i)
        if (x.d[i] != y.d[i]) return x.d[i] < y.d[i] ? -1 : 1;
    return 0;
}

bool bcd_is_zero(const uint8_t* a) {
    // Two loads in place of twelve: the totals ask this of every slot.
    uint64_t head;
    uint32_t tail;
    std::memcpy(&head, a, 8);
    std::memcpy(&tail, a + 8, 4);
    return (head | tail) == 0;
}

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
        for (int j = 0; i + j < kMaxLen; ++j) {
            const uint32_t v = acc[i + j] + x[i] * y[j] + carry;
            acc[i + j] = v % 100;
            carry = v / 100;
        }
    }
    for (int i = 0; i < kMaxLen; ++i)
        out[kMaxLen - 1 - i] = static_cast<uint8_t>(((acc[i] / 10) << 4) | (acc[i] % 10));
}

void bcd_div(uint8_t* quotient, const uint8_t* dividend, const uint8_t* divisor,
             uint8_t* remainder) {
    uint8_t n[kMaxLen], d[kMaxLen];
    Magnitude(n, dividend);
    Magnitude(d, divisor);
    if (bcd_is_zero(d)) {
        uint8_t keep[kMaxLen];
        std::memcpy(keep, dividend, kMaxLen);
        std::memset(quotient, 0, kMaxLen);
        std::memcpy(remainder, keep, kMaxLen);
        return;
    }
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
    if (k < 0 || k >= kMaxDigits) return 1;
    Digits s;
    s.n = kMaxDigits;
    s.d[kMaxDigits - 1 - k] = 1;
    Pack(s, out);
    return 0;
}

int bcd_shift_left(uint8_t* a, int k, int len) {
    if (len < 1 || len > kMaxLen || k < 0 || k >= 2 * len) return 1;
    Digits s = Unpack(a, len);
    const uint8_t sign = s.d[k] < 5 ? 0 : 9;
    for (int i = 0; i < k; ++i)
        if (s.d[i] != sign) return 1;
    for (int i = 0; i < s.n; ++i) s.d[i] = i + k < s.n ? s.d[i + k] : 0;
    Pack(s, a);
    return 0;
}

void bcd_widen(uint8_t* out12, const uint8_t* in6) {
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

int bcd_div_round(uint8_t* out6, const uint8_t* dividend12, const uint8_t* divisor12) {
    uint8_t n[kMaxLen], d[kMaxLen];
    Magnitude(n, dividend12);
    Magnitude(d, divisor12);
    if (bcd_is_zero(d)) return 1;
    const bool negative = IsNegative(dividend12) != IsNegative(divisor12);
    Digits q, r;
    const Digits divisor = Unpack(d, kMaxLen);
    DivideUnsigned(Unpack(n, kMaxLen), divisor, q, r);
    Digits rest = divisor;
    SubInPlace(rest, r);
    uint8_t quotient[kMaxLen];
    Pack(q, quotient);
    if (GreaterOrEqual(r, rest)) bcd_inc(quotient);  // twice the remainder reaches the divisor
    if (negative) bcd_neg(quotient, kMaxLen);
    return bcd_narrow(out6, quotient);
}

void bcd_add_short(uint8_t* acc12, const uint8_t* value6) {
    uint8_t wide[kMaxLen];
    bcd_widen(wide, value6);
    bcd_add(acc12, wide, kMaxLen);
}

void bcd_rate_to_amount(uint8_t* out6, uint16_t rate) {
    std::memset(out6, 0, 6);
    out6[4] = static_cast<uint8_t>(rate >> 8);
    out6[5] = static_cast<uint8_t>(rate & 0xFF);
}
