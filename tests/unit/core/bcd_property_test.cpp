// The BCD arithmetic checked against plain __int128 arithmetic over many random
// values, negatives and half-up ties included.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "core/bcd.h"
#include "core/short_text.h"
#include "core/vat.h"

namespace {

using i128 = __int128;

// 10^24, the number of different values that 24 digits can hold, and so the modulus of the
// twelve-byte ten's complement.
const i128 kMod24 = [] {
    i128 m = 1;
    for (int i = 0; i < 24; ++i) m *= 10;
    return m;
}();

// Signed value -> 12-byte ten's complement.
void ToBcd12(i128 v, uint8_t* out) {
    // A negative value is stored as its distance below 10^24: -5 becomes 23... nines followed by
    // 5. The digits are then taken from the right, low nibble first, starting at the last byte.
    i128 u = v < 0 ? v + kMod24 : v;
    for (int i = 11; i >= 0; --i) {
        const int lo = static_cast<int>(u % 10);
        u /= 10;
        const int hi = static_cast<int>(u % 10);
        u /= 10;
        out[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
}

// Reads the digits as an unsigned number, then takes a first digit of 5 or more as the sign. For
// the single byte 98 this gives 98 - 100 = -2.
i128 FromBcd(const uint8_t* p, int len) {
    i128 u = 0, mod = 1;
    for (int i = 0; i < len; ++i) {
        u = u * 100 + (p[i] >> 4) * 10 + (p[i] & 0x0F);
        mod *= 100;
    }
    return (p[0] >> 4) >= 5 ? u - mod : u;
}

// Brings an exact result into the range that twelve bytes can hold, -5*10^23 to 5*10^23 - 1. The
// remainder in C++ keeps the sign of v, so negatives are lifted first; 5*10^23 itself comes out as
// -5*10^23.
i128 Wrap24(i128 v) {
    v %= kMod24;
    if (v < 0) v += kMod24;
    return v >= kMod24 / 2 ? v - kMod24 : v;
}

// Standard streams cannot print __int128, so values are compared and reported as text.
std::string Str(i128 v) {
    if (v == 0) return "0";
    std::string s;
    const bool neg = v < 0;
    if (neg) v = -v;
    while (v) {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return neg ? "-" + s : s;
}

// Amount text with two decimals and "," as separator.
std::string AmountText(i128 v) {
    // The sign is taken off before the split, because the whole part may be zero: -5 must give
    // "-0,05".
    const bool neg = v < 0;
    i128 m = neg ? -v : v;
    std::string frac = Str(m % 100);
    if (frac.size() < 2) frac = "0" + frac;
    return (neg ? "-" : "") + Str(m / 100) + "," + frac;
}

class BcdProperty : public ::testing::Test {
protected:
    void SetUp() override { bcd_set_decimal_char(','); }
    // The fixed seed makes every run repeat the same values. Each test has its own fixture object
    // and so starts from the seed again.
    std::mt19937_64 rng{20261215};

    // Values of varied magnitude, so that short and long numbers both occur.
    i128 Random(int maxDigits) {
        // Leading digits may be zero, so maxDigits is an upper bound. About a third of the values
        // are negated.
        const int digits = 1 + static_cast<int>(rng() % maxDigits);
        i128 v = 0;
        for (int i = 0; i < digits; ++i) v = v * 10 + static_cast<int>(rng() % 10);
        return rng() % 3 == 0 ? -v : v;
    }
};

constexpr int kRounds = 20000;

TEST_F(BcdProperty, AddSubMulMatchExactArithmetic) {
    uint8_t a[12], b[12], r[12];
    for (int i = 0; i < kRounds; ++i) {
        // Below 10^23 each, the sum or difference stays under 2*10^23 and does not wrap.
        const i128 x = Random(23), y = Random(23);
        ToBcd12(x, a);
        ToBcd12(y, b);
        // bcd_add and bcd_sub write into their first operand, so a is copied again before each of
        // them.
        std::memcpy(r, a, 12);
        bcd_add(r, b, 12);
        ASSERT_EQ(Str(Wrap24(x + y)), Str(FromBcd(r, 12))) << Str(x) << " + " << Str(y);
        std::memcpy(r, a, 12);
        bcd_sub(r, b, 12);
        ASSERT_EQ(Str(Wrap24(x - y)), Str(FromBcd(r, 12))) << Str(x) << " - " << Str(y);
        // Products of up to 36 digits fit __int128 before the modulo.
        const i128 sx = Random(18), sy = Random(18);
        ToBcd12(sx, a);
        ToBcd12(sy, b);
        bcd_mul(r, a, b);
        // A product longer than 24 digits keeps only its low 24, which is where Wrap24 does real
        // work.
        ASSERT_EQ(Str(Wrap24(sx * sy)), Str(FromBcd(r, 12))) << Str(sx) << " * " << Str(sy);
    }
}

// A six-byte value added to a twelve-byte sum, as the totals add taxes: the
// same as widening it and adding, damaged digits included.
TEST_F(BcdProperty, ShortAdditionMatchesWidenedAddition) {
    uint8_t acc[12], value[6], viaWide[12], wide[12], r[12];
    for (int i = 0; i < kRounds; ++i) {
        const i128 x = Random(23), y = Random(11);
        ToBcd12(x, acc);
        ToBcd12(y, wide);
        // y has at most 11 digits, under the 5*10^11 limit of six bytes, so the low half holds it
        // with its sign.
        std::memcpy(value, wide + 6, 6);
        // Every fourth round a byte of either operand with a nibble above 9.
        if (i % 4 == 1) acc[rng() % 12] = static_cast<uint8_t>(0xA0 | (rng() % 16));
        if (i % 4 == 3) value[rng() % 6] = static_cast<uint8_t>(0x0A + (rng() % 6));
        std::memcpy(r, acc, 12);
        bcd_add_short(r, value);
        std::memcpy(viaWide, acc, 12);
        // wide still holds the undamaged y, so it is rebuilt from value, which may have been
        // damaged since.
        bcd_widen(wide, value);
        bcd_add(viaWide, wide, 12);
        ASSERT_EQ(0, std::memcmp(r, viaWide, 12)) << "round " << i;
        // The exact sum is only defined for rounds with intact digits; in the others the two
        // routes must merely agree.
        if (i % 4 == 0 || i % 4 == 2) {
            ASSERT_EQ(Str(Wrap24(x + y)), Str(FromBcd(r, 12))) << Str(x) << " + " << Str(y);
        }
    }
}

TEST_F(BcdProperty, DivisionMatchesExactArithmetic) {
    uint8_t n[12], d[12], q[12], r[12], q6[6];
    for (int i = 0; i < kRounds; ++i) {
        i128 x = Random(23), y = Random(12);
        if (x < 0) x = -x;
        if (y < 0) y = -y;
        if (y == 0) y = 1;
        ToBcd12(x, n);
        ToBcd12(y, d);
        bcd_div(q, n, d, r);
        ASSERT_EQ(Str(x / y), Str(FromBcd(q, 12))) << Str(x) << " / " << Str(y);
        ASSERT_EQ(Str(x % y), Str(FromBcd(r, 12))) << Str(x) << " % " << Str(y);

        // Half up on the remainder: 7 / 2 gives 3 remainder 1, and 2 * 1 >= 2 makes it 4.
        const i128 rounded = x / y + (2 * (x % y) >= y ? 1 : 0);
        std::memset(q6, 0xAA, 6);
        const int status = bcd_div_round(q6, n, d);
        // Six bytes hold at most 499999999999, because a first digit of 5 would read as negative.
        // The limit applies to the rounded quotient, not the one before rounding.
        const bool fits = rounded < i128(500000000000LL);
        ASSERT_EQ(fits ? 0 : 1, status) << Str(x) << " / " << Str(y);
        if (fits) {
            ASSERT_EQ(Str(rounded), Str(FromBcd(q6, 6)));
        }
    }
}

TEST_F(BcdProperty, TextRoundTrip) {
    uint8_t wide[12], v[6], back[6];
    char text[BcdTextSize(6)];
    for (int i = 0; i < kRounds; ++i) {
        i128 x = Random(12);
        // Twelve random digits may pass the six-byte range; dropping the last one leaves eleven,
        // which always fit.
        if (x >= i128(500000000000LL) || x < -i128(500000000000LL)) x /= 10;  // a Bcd6
        ToBcd12(x, wide);
        std::memcpy(v, wide + 6, 6);
        bcd_to_text(text, v, 2, 6);
        ASSERT_EQ(AmountText(x), text);
        int excess = -1;
        ASSERT_EQ(0, bcd_from_text(back, &excess, text, 2, 6)) << text;
        ASSERT_EQ(0, excess);
        ASSERT_EQ(0, std::memcmp(v, back, 6)) << text;

        // The wide field and the wide characters the reports use.
        const i128 w = Random(22);
        ToBcd12(w, wide);
        char text12[BcdTextSize(12)];
        bcd_to_text(text12, wide, 2, 12);
        ASSERT_EQ(AmountText(w), text12);
        ASSERT_EQ(wxString::FromAscii(text12), wxString(BcdShortText(wide, 2, 12)));
    }
}

// tax = gross * rate / (100 + rate), its magnitude rounded half up.
TEST_F(BcdProperty, VatSplitMatchesExactArithmetic) {
    // Rates are packed decimal percentages with two decimals: 0x2300 is 23,00 %, 0x0001 is 0,01 %
    // and 0x9999 is 99,99 %.
    const VatRateCode rates[] = {0x2300, 0x0800, 0x0500, 0x0700, 0x2200, 0x0300, 0x0001, 0x9999};
    uint8_t gross[12], tax[6], net[6];
    int ties = 0;
    for (int i = 0; i < kRounds; ++i) {
        VatRateCode rate = rates[rng() % (sizeof rates / sizeof rates[0])];
        i128 g = Random(11);
        // Exact half-grosz results: at 20 % for odd multiples of 0,03, at 4 %
        // for odd multiples of 0,13.
        if (i % 4 == 0) {
            const bool twenty = rng() % 2;
            rate = twenty ? 0x2000 : 0x0400;
            // k must be odd for a tie. With k = 1 at 20 %, 3 * 2000 / 12000 is exactly one half;
            // at 4 %, 13 * 400 / 10400 is too. An even k would give a whole number.
            const i128 k = 2 * static_cast<i128>(rng() % 1000000000) + 1;
            g = (twenty ? 3 : 13) * k * (rng() % 3 == 0 ? -1 : 1);
        }
        const int rateHundredths = (rate >> 12) * 1000 + ((rate >> 8) & 15) * 100 +
                                   ((rate >> 4) & 15) * 10 + (rate & 15);
        ToBcd12(g, gross);
        VatSplit(tax, net, gross, rate);
        // Works on the magnitude and puts the sign back afterwards, so a negative tie rounds away
        // from zero. Gross 123 at 23 % gives 123 * 2300 / 12300 = 23.
        const i128 p = (g < 0 ? -g : g) * rateHundredths;
        const i128 divisor = 10000 + rateHundredths;
        if (2 * (p % divisor) == divisor) ++ties;
        i128 expected = p / divisor + (2 * (p % divisor) >= divisor ? 1 : 0);
        if (g < 0) expected = -expected;
        ASSERT_EQ(Str(expected), Str(FromBcd(tax, 6))) << Str(g) << " @" << std::hex << rate;
        // Net is the gross less the rounded tax, not rounded by itself, so the two parts add up to
        // the gross exactly.
        ASSERT_EQ(Str(g - expected), Str(FromBcd(net, 6))) << Str(g) << " @" << std::hex << rate;
    }
    // Every fourth round is a forced tie, 5000 of 20000, so more than 2500 must be counted. This
    // fails if a change to the generator stops producing them.
    EXPECT_GT(ties, kRounds / 8);
}

}  // namespace
