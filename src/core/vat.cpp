#include "vat.h"

#include "bcd.h"
#include "packed_digits.h"

#include <cstring>

namespace {

using i128 = __int128;

i128 Pow10(int n) {
    i128 v = 1;
    while (n-- > 0) v *= 10;
    return v;
}

// Ten's-complement packed BCD of len bytes as a signed number; false when a
// nibble is no decimal digit (damaged data takes the digit-by-digit path).
bool ToNumber(const uint8_t* p, int len, i128& out) {
    i128 u = 0;
    for (int i = 0; i < len; ++i) {
        const int hi = p[i] >> 4, lo = p[i] & 0x0F;
        if (hi > 9 || lo > 9) return false;
        u = u * 100 + hi * 10 + lo;
    }
    out = (p[0] >> 4) >= 5 ? u - Pow10(2 * len) : u;
    return true;
}

// value modulo 10^(2*len) in ten's complement.
void FromNumber(i128 value, int len, uint8_t* out) {
    const i128 mod = Pow10(2 * len);
    i128 u = value % mod;
    if (u < 0) u += mod;
    // Two halves of at most twelve digits each, so the digits come from 64-bit
    // arithmetic instead of one 128-bit division per digit.
    constexpr uint64_t kHalf = 1000000000000ULL;
    uint64_t low = static_cast<uint64_t>(u % kHalf);
    uint64_t high = static_cast<uint64_t>(u / kHalf);
    for (int i = len - 1; i >= 0; --i) {
        uint64_t& part = (len - 1 - i) < 6 ? low : high;
        const int lo = static_cast<int>(part % 10);
        part /= 10;
        const int hi = static_cast<int>(part % 10);
        part /= 10;
        out[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
}

// A value below 100 as one packed byte: amounts go out two digits per step.
struct DigitPairs {
    uint8_t packed[100];
};

constexpr DigitPairs MakeDigitPairs() {
    DigitPairs p{};
    for (int v = 0; v < 100; ++v) p.packed[v] = static_cast<uint8_t>((v / 10) << 4 | v % 10);
    return p;
}

constexpr DigitPairs kDigitPairs = MakeDigitPairs();

// v (above -5*10^11, below 10^12) as six packed bytes in ten's complement;
// four digits at a time in 32-bit arithmetic. The bytes are gathered in a
// register and stored as four and two, the way the split's results are
// read straight after (a read across byte stores waits for all of them).
void PutPacked6(int64_t v, uint8_t* out) {
    const uint64_t w = static_cast<uint64_t>(v < 0 ? v + 1000000000000LL : v);
    const uint32_t high = static_cast<uint32_t>(w / 100000000), low = static_cast<uint32_t>(w % 100000000);
    const uint32_t parts[3] = {high, low / 10000, low % 10000};
    uint64_t bytes = 0;
    for (const uint32_t part : parts) {
        const uint32_t hundreds = part / 100;
        bytes = bytes << 16 | uint32_t{kDigitPairs.packed[hundreds]} << 8 |
                kDigitPairs.packed[part - hundreds * 100];
    }
    const uint32_t head = __builtin_bswap32(static_cast<uint32_t>(bytes >> 16));
    const uint16_t tail = __builtin_bswap16(static_cast<uint16_t>(bytes));
    std::memcpy(out, &head, 4);
    std::memcpy(out + 4, &tail, 2);
}

// Up to sixteen packed decimal digits as their value, all lanes at once:
// digit pairs to bytes, bytes to 16-bit lanes, those to 32-bit lanes.
uint64_t PackedValue(uint64_t x) {
    x = (x & 0x0F0F0F0F0F0F0F0FULL) + ((x >> 4) & 0x0F0F0F0F0F0F0F0FULL) * 10;
    x = (x & 0x00FF00FF00FF00FFULL) + ((x >> 8) & 0x00FF00FF00FF00FFULL) * 100;
    x = (x & 0x0000FFFF0000FFFFULL) + ((x >> 16) & 0x0000FFFF0000FFFFULL) * 10000;
    return (x & 0xFFFFFFFFULL) + (x >> 32) * 100000000ULL;
}

// Amounts below 10^14 grosz (every real amount) in 64-bit arithmetic: the
// product with a rate of at most 9999 stays far below 2^63. net6 may be null.
bool VatSplitSmall(uint8_t* tax6, uint8_t* net6, const uint8_t* gross12, VatRateCode rate) {
    // Read as the first eight bytes and the last four, the way amounts are
    // stored (a read across two recent stores waits for both).
    uint64_t head;
    uint32_t tail;
    std::memcpy(&head, gross12, 8);
    std::memcpy(&tail, gross12 + 8, 4);
    head = __builtin_bswap64(head);
    tail = __builtin_bswap32(tail);
    if (head >> 24 != 0) return false;  // large or negative: bytes 0-4 hold digits
    const uint64_t digits = (head & 0xFFFFFF) << 32 | tail;
    if (DigitFaults(digits) | DigitFaults(rate)) return false;
    const int64_t u = static_cast<int64_t>(PackedValue(digits));
    const int64_t r = static_cast<int64_t>(PackedValue(rate));
    const int64_t limit6 = 500000000000LL;
    const int64_t g = u < limit6 ? u : 0;  // narrowing failed: 0
    int64_t tax = 0;
    if (rate != kVatExempt && rate != 0x0000) {
        const int64_t product = u * r, divisor = r + 10000;
        int64_t q = product / divisor;
        const int64_t rest = product % divisor;
        if (divisor - rest <= rest) ++q;
        if (q < limit6) tax = q;
    }
    PutPacked6(tax, tax6);
    if (net6) PutPacked6(g - tax, net6);
    return true;
}

// The same steps on binary numbers; the result is identical for valid digits.
bool VatSplitFast(uint8_t* tax6, uint8_t* net6, const uint8_t* gross12, VatRateCode rate) {
    // A leading zero byte: the rate's digits are a percentage, never negative.
    const uint8_t rateBytes[3] = {0, static_cast<uint8_t>(rate >> 8), static_cast<uint8_t>(rate)};
    i128 gross, r;
    if (!ToNumber(gross12, 12, gross) || !ToNumber(rateBytes, 3, r)) return false;
    const i128 limit6 = Pow10(12) / 2;
    const i128 g = gross >= -limit6 && gross < limit6 ? gross : 0;  // narrowing failed: 0
    i128 tax = 0;
    if (rate != kVatExempt && rate != 0x0000) {
        // The product wraps to 24 digits as bcd_mul does.
        const i128 mod24 = Pow10(24);
        i128 product = (gross * r) % mod24;
        if (product < 0) product += mod24;
        if (product >= mod24 / 2) product -= mod24;
        const i128 divisor = r + 10000;
        const i128 magnitude = product < 0 ? -product : product;
        i128 q = magnitude / divisor;
        const i128 rest = magnitude % divisor;
        if (divisor - rest <= rest) ++q;
        if (product < 0) q = -q;
        if (q >= -limit6 && q < limit6) tax = q;
    }
    FromNumber(tax, 6, tax6);
    FromNumber(g - tax, 6, net6);
    return true;
}

}  // namespace

void VatSplit(uint8_t* taxOut6, uint8_t* netOut6, const uint8_t* gross12, VatRateCode rate) {
    uint8_t tax[6] = {}, net[6] = {};
    // Most slots of a daily report are empty: nothing to split.
    if (!bcd_is_zero(gross12) && !VatSplitSmall(tax, netOut6 ? net : nullptr, gross12, rate) &&
        !VatSplitFast(tax, net, gross12, rate)) {
        uint8_t gross[6] = {};
        bcd_narrow(gross, gross12);
        std::memset(tax, 0, sizeof tax);
        if (rate != kVatExempt && rate != 0x0000) {
            uint8_t rate6[6], rate12[12], product[12], divisor[12], hundred[12];
            bcd_rate_to_amount(rate6, rate);
            bcd_widen(rate12, rate6);
            bcd_mul(product, gross12, rate12);
            std::memcpy(divisor, rate12, 12);
            bcd_pow10(hundred, 4);  // 100,00 % in hundredths
            bcd_add(divisor, hundred, 12);
            bcd_div_round(tax, product, divisor);
        }
        std::memcpy(net, gross, 6);
        bcd_sub(net, tax, 6);
    }
    if (taxOut6) std::memcpy(taxOut6, tax, 6);
    if (netOut6) std::memcpy(netOut6, net, 6);
}

void VatOf(uint8_t* taxOut6, const uint8_t* gross12, VatRateCode rate) {
    VatSplit(taxOut6, nullptr, gross12, rate);
}
