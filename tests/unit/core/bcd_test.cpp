/*
 * Checks the packed decimal routines against fixed examples worked out by hand. Values enter as
 * hex text through Hex, are changed in place or written to a buffer, and are compared again as hex
 * or as amount text. Many output buffers are first filled with 0xAA, a pattern that is no valid
 * decimal, so that a failing call can be shown to have left them alone. The decimal separator is
 * state shared by all tests, and the fixture sets it before each one.
 */
#include "core/bcd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bcd_hex.h"

namespace {

class Bcd : public ::testing::Test {
protected:
    // ToText switches the separator to a point and does not put it back, so every test has to
    // start by setting the comma.
    void SetUp() override { bcd_set_decimal_char(','); }
};

// The length of the vector chooses the width passed on. The buffer is sized for twelve bytes, the
// widest value used here.
std::string Text(const std::vector<uint8_t>& v, int decimals) {
    char buf[BcdTextSize(12)];
    bcd_to_text(buf, v.data(), decimals, static_cast<int>(v.size()));
    return buf;
}

struct FromTextCase {
    const char* text;
    int decimals;
    int len;
    int status;
    const char* bytes;  // expected output; nullptr: output left untouched
    // Decimals given beyond those asked for: "1,234" with two decimals stores 12 34 and reports 1.
    // Compared only when the status is 0.
    int excess;
};

TEST_F(Bcd, FromText) {
    // The first case is -12,50, or -1250 in hundredths; in twelve digits that is 10^12 - 1250 =
    // 999999998750. Leading blanks and zeros are accepted, while trailing blanks and a plus sign
    // are not.
    const FromTextCase cases[] = {
        {"  -0012,5", 2, 6, 0, "99 99 99 99 87 50", 0},
        {"123.45", 2, 6, 0, "00 00 00 01 23 45", 0},
        {"0", 2, 6, 0, "00 00 00 00 00 00", 0},
        {"-0", 2, 6, 0, "00 00 00 00 00 00", 0},
        {"0,05", 2, 6, 0, "00 00 00 00 00 05", 0},
        {",5", 2, 6, 0, "00 00 00 00 00 50", 0},
        {"1,234", 2, 6, 0, "00 00 00 00 12 34", 1},
        {"7", 0, 6, 0, "00 00 00 00 00 07", 0},
        {"4999999999,99", 2, 6, 0, "49 99 99 99 99 99", 0},
        {"-4999999999,99", 2, 6, 0, "50 00 00 00 00 01", 0},
        {"1.2.3", 2, 6, 1, nullptr, 0},
        {"12,", 2, 6, 1, nullptr, 0},
        {"", 2, 6, 1, nullptr, 0},
        {"-", 2, 6, 1, nullptr, 0},
        {"1 2", 2, 6, 1, nullptr, 0},
        {"+5", 2, 6, 1, nullptr, 0},
        {"5 ", 2, 6, 1, nullptr, 0},
        {"  ", 2, 6, 1, nullptr, 0},
        {"abc", 2, 6, 1, nullptr, 0},
        // Too many digits: 12 kept, then a thirteenth character.
        {"1234567890123", 0, 6, 1, nullptr, 0},
        // Room for the digits but not for the appended decimals.
        {"1234567890", 4, 6, 1, nullptr, 0},
        // First digit 5 or more: the bytes are written, the status fails.
        {"5000000000", 2, 6, 1, "50 00 00 00 00 00", 0},
        {"1", 2, 12, 0, "00 00 00 00 00 00 00 00 00 00 01 00", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> out(c.len, 0xAA);
        // A start value that no case expects, so a successful call that forgets to set excess is
        // noticed.
        int excess = -7;
        EXPECT_EQ(c.status, bcd_from_text(out.data(), &excess, c.text, c.decimals, c.len));
        if (c.bytes) {
            EXPECT_EQ(c.bytes, ToHex(out.data(), out.size()));
        } else {
            EXPECT_EQ(std::vector<uint8_t>(c.len, 0xAA), out);
        }
        if (c.status == 0) {
            EXPECT_EQ(c.excess, excess);
        }
    }
}

TEST_F(Bcd, ToText) {
    // Negative values are turned back into a magnitude first: 99 99 99 99 87 55 is 10^12 - 1245
    // below the modulus' top, that is -1245, shown as -12,45. Zeros are added on the left until
    // one digit stands before the separator.
    const struct {
        const char* bytes;
        int decimals;
        const char* text;
    } cases[] = {
        {"00 00 00 01 23 45", 2, "123,45"},
        {"99 99 99 99 87 55", 2, "-12,45"},
        {"00 00 00 00 00 00", 2, "0,00"},
        {"00 00 00 00 00 00", 0, "0"},
        {"00 00 00 00 00 05", 2, "0,05"},
        {"49 99 99 99 99 99", 2, "4999999999,99"},
        {"50 00 00 00 00 00", 2, "-5000000000,00"},
        {"00 00 00 00 00 00 00 00 00 12 34 56", 3, "123,456"},
        {"99 99 99 99 99 99 99 99 99 99 99 99", 2, "-0,01"},
        {"00 00 00 00 00 00 00 00 00 12 34 56", 2, "1234,56"},
        {"00 00 00 00 00 00 00 10 00 00 00 05", 2, "10000000,05"},
        {"00 00 00 00 00 00 00 00 00 00 00 00", 4, "0,0000"},
        {"00 00 01 23", 8, "0,00000123"},
        // Damaged nibbles read as 9.
        {"00 00 00 0A BC 1F", 2, "999,19"},
        {"00 00 00 0A BC 1F", 3, "99,919"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, Text(Hex(c.bytes), c.decimals)) << c.bytes;

    // The new separator applies from the next conversion on, without any change to the stored
    // value.
    bcd_set_decimal_char('.');
    EXPECT_EQ("123.45", Text(Hex("00 00 00 01 23 45"), 2));
}

TEST_F(Bcd, AddSubWrapAndIgnoreOtherWidths) {
    // 99 + 1 carries into the next byte and gives 1 00; taking 101 from that leaves -1, which is
    // all nines.
    auto a = Hex("00 00 00 00 00 99");
    bcd_add(a.data(), Hex("00 00 00 00 00 01").data(), 6);
    EXPECT_EQ("00 00 00 00 01 00", ToHex(a.data(), 6));
    bcd_sub(a.data(), Hex("00 00 00 00 01 01").data(), 6);
    EXPECT_EQ("99 99 99 99 99 99", ToHex(a.data(), 6));  // -1

    auto w = Hex("99 99 99 99");
    // All nines is -1, so losing the carry is what makes -1 + 1 come out as zero.
    bcd_add(w.data(), Hex("00 00 00 01").data(), 4);  // carry out of the first digit lost
    EXPECT_EQ("00 00 00 00", ToHex(w.data(), 4));

    auto odd = Hex("00 00 01");
    bcd_add(odd.data(), Hex("00 00 01").data(), 3);
    bcd_sub(odd.data(), Hex("00 00 01").data(), 3);
    EXPECT_EQ("00 00 01", ToHex(odd.data(), 3));
}

TEST_F(Bcd, NegCmpAndZero) {
    auto v = Hex("00 00 00 00 00 01");
    bcd_neg(v.data(), 6);
    EXPECT_EQ("99 99 99 99 99 99", ToHex(v.data(), 6));
    auto z = Hex("00 00 00");
    bcd_neg(z.data(), 3);
    EXPECT_EQ("00 00 00", ToHex(z.data(), 3));
    // 10^6 - 123000 = 877000. Zeros at the end stay zero, and the complement to ten is taken at
    // the last digit that is not zero.
    auto c = Hex("12 30 00");
    bcd_neg(c.data(), 3);
    EXPECT_EQ("87 70 00", ToHex(c.data(), 3));

    const auto minus1 = Hex("99 99 99 99 99 99 99 99 99 99 99 99");
    const auto plus1 = Hex("00 00 00 00 00 00 00 00 00 00 00 01");
    const auto zero = Hex("00 00 00 00 00 00 00 00 00 00 00 00");
    // As plain bytes the nines of -1 would rank above 1, so the comparison has to look at the sign
    // digit. A null second operand stands for zero.
    EXPECT_EQ(-1, bcd_cmp(minus1.data(), plus1.data()));
    EXPECT_EQ(1, bcd_cmp(plus1.data(), minus1.data()));
    EXPECT_EQ(0, bcd_cmp(plus1.data(), plus1.data()));
    EXPECT_EQ(-1, bcd_cmp(minus1.data(), nullptr));
    EXPECT_EQ(0, bcd_cmp(zero.data(), nullptr));
    EXPECT_TRUE(bcd_is_zero(zero.data()));
    EXPECT_FALSE(bcd_is_zero(plus1.data()));
}

TEST_F(Bcd, Pow10ShiftWidenNarrow) {
    std::vector<uint8_t> out(12, 0xAA);
    EXPECT_EQ(0, bcd_pow10(out.data(), 4));
    EXPECT_EQ("00 00 00 00 00 00 00 00 00 01 00 00", ToHex(out.data(), 12));
    // 23 is the highest exponent that 24 digits can hold. With 24 the call fails and the earlier
    // result stays in the buffer.
    EXPECT_EQ(0, bcd_pow10(out.data(), 23));
    EXPECT_EQ("10 00 00 00 00 00 00 00 00 00 00 00", ToHex(out.data(), 12));
    EXPECT_EQ(1, bcd_pow10(out.data(), 24));
    EXPECT_EQ("10 00 00 00 00 00 00 00 00 00 00 00", ToHex(out.data(), 12));

    // Three bytes are six digits, and k counts digits. 99 99 88 is -12; shifted by three it is
    // -12000, stored as 988000. 512 shifted by three would be 512000, whose first digit reads as
    // negative, so it is refused. A refused shift leaves the value as it was.
    const struct {
        const char* in;
        int k;
        int status;
        const char* out;
    } shifts[] = {
        {"00 00 12", 2, 0, "00 12 00"},
        {"00 00 12", 0, 0, "00 00 12"},
        {"99 99 88", 3, 0, "98 80 00"},  // negative keeps its sign
        {"00 04 12", 3, 0, "41 20 00"},
        {"00 05 12", 3, 1, "00 05 12"},  // would turn negative
        {"01 00 00", 2, 1, "01 00 00"},  // a significant digit would be lost
        {"00 00 01", 6, 1, "00 00 01"},  // k >= 2*len
    };
    for (const auto& s : shifts) {
        auto v = Hex(s.in);
        EXPECT_EQ(s.status, bcd_shift_left(v.data(), s.k, 3)) << s.in << " k=" << s.k;
        EXPECT_EQ(s.out, ToHex(v.data(), 3)) << s.in << " k=" << s.k;
    }

    std::vector<uint8_t> wide(12);
    // Widening repeats the sign: a first digit of 9 fills the upper six bytes with 99, a first
    // digit of 4 fills them with 00.
    bcd_widen(wide.data(), Hex("99 99 99 99 87 55").data());
    EXPECT_EQ("99 99 99 99 99 99 99 99 99 99 87 55", ToHex(wide.data(), 12));
    bcd_widen(wide.data(), Hex("49 99 99 99 99 99").data());
    EXPECT_EQ("00 00 00 00 00 00 49 99 99 99 99 99", ToHex(wide.data(), 12));

    // A value fits only if its upper six bytes merely repeat the sign of the lower six. That is
    // why 50 00 00 00 00 00 passes below nines and fails below zeros.
    const struct {
        const char* in;
        int status;
    } narrows[] = {
        {"00 00 00 00 00 00 49 99 99 99 99 99", 0},
        {"99 99 99 99 99 99 50 00 00 00 00 00", 0},
        {"00 00 00 00 00 00 50 00 00 00 00 00", 1},  // 5000000000,00 does not fit
        {"99 99 99 99 99 99 49 99 99 99 99 99", 1},  // below -5000000000,00
        {"00 00 00 00 00 01 00 00 00 00 00 00", 1},
    };
    for (const auto& n : narrows) {
        std::vector<uint8_t> six(6, 0xAA);
        EXPECT_EQ(n.status, bcd_narrow(six.data(), Hex(n.in).data())) << n.in;
        if (n.status) {
            EXPECT_EQ(std::vector<uint8_t>(6, 0xAA), six) << n.in;
        } else {
            EXPECT_EQ(ToHex(Hex(n.in).data() + 6, 6), ToHex(six.data(), 6));
        }
    }
}

TEST_F(Bcd, IncAddShortRateAmount) {
    auto a = Hex("00 00 00 00 00 00 00 00 00 00 00 99");
    bcd_inc(a.data());
    EXPECT_EQ("00 00 00 00 00 00 00 00 00 00 01 00", ToHex(a.data(), 12));
    // The six-byte -2 has to be extended with nines on the way: 100 - 2 = 98. Filling with zeros
    // would add almost 10^12 instead.
    bcd_add_short(a.data(), Hex("99 99 99 99 99 98").data());  // -2
    EXPECT_EQ("00 00 00 00 00 00 00 00 00 00 00 98", ToHex(a.data(), 12));

    std::vector<uint8_t> r(6, 0xAA);
    // The four rate digits become an amount with two decimals, so 0x0550 is the value 550 and
    // reads as 5,50.
    bcd_rate_to_amount(r.data(), 0x2300);
    EXPECT_EQ("23,00", Text(r, 2));
    bcd_rate_to_amount(r.data(), 0x0550);
    EXPECT_EQ("5,50", Text(r, 2));
}

TEST_F(Bcd, DivisionEdgesNeverHang) {
    const auto zero = Hex("00 00 00 00 00 00 00 00 00 00 00 00");
    const auto seven = Hex("00 00 00 00 00 00 00 00 00 00 00 07");
    std::vector<uint8_t> q(12, 0xAA), r(12, 0xAA);
    // Division by zero ends with quotient 0 and the dividend as remainder, and bcd_div gives no
    // status here. bcd_div_round below reports the same case with status 1 and leaves its output
    // untouched.
    bcd_div(q.data(), seven.data(), zero.data(), r.data());
    EXPECT_TRUE(bcd_is_zero(q.data()));
    EXPECT_EQ(seven, r);

    // Dividend smaller than divisor: quotient 0, remainder the dividend.
    const auto big = Hex("00 00 00 00 00 00 00 00 00 01 00 00");
    bcd_div(q.data(), seven.data(), big.data(), r.data());
    EXPECT_TRUE(bcd_is_zero(q.data()));
    EXPECT_EQ(seven, r);

    std::vector<uint8_t> out(6, 0xAA);
    EXPECT_EQ(1, bcd_div_round(out.data(), seven.data(), zero.data()));
    EXPECT_EQ(std::vector<uint8_t>(6, 0xAA), out);

    // Quotient that does not fit six bytes: status 1.
    const auto huge = Hex("00 00 00 01 00 00 00 00 00 00 00 00");
    const auto one = Hex("00 00 00 00 00 00 00 00 00 00 00 01");
    // The dividend is 10^16, seventeen digits, while six bytes hold twelve.
    EXPECT_EQ(1, bcd_div_round(out.data(), huge.data(), one.data()));
    EXPECT_EQ(std::vector<uint8_t>(6, 0xAA), out);
}

TEST_F(Bcd, DamagedDigitsStayInRange) {
    // Nibbles above 9 come only from damaged data; they must not break anything.
    auto v = Hex("FF FF FF FF FF FF");
    bcd_add(v.data(), Hex("AB CD EF 12 34 56").data(), 6);
    bcd_neg(v.data(), 6);
    char buf[BcdTextSize(6)];
    bcd_to_text(buf, v.data(), 2, 6);
    // The text must leave room for the closing zero in a buffer of BcdTextSize(6).
    EXPECT_LE(std::strlen(buf), BcdTextSize(6) - 1);
    // Whatever the damaged nibbles turn into, the text may contain only a sign, the separator and
    // decimal digits.
    for (const char* p = buf; *p; ++p) EXPECT_TRUE(std::strchr("-,0123456789", *p)) << buf;
}

}  // namespace
