#include "core/vat.h"

#include <gtest/gtest.h>

#include <string>

#include "bcd_hex.h"
#include "core/bcd.h"

namespace {

std::string Amount(const uint8_t* v6) {
    char buf[BcdTextSize(6)];
    bcd_to_text(buf, v6, 2, 6);
    return buf;
}

TEST(Vat, SplitExamples) {
    bcd_set_decimal_char(',');
    const struct {
        const char* gross;
        VatRateCode rate;
        const char* tax;
        const char* net;
    } cases[] = {
        {"123,00", 0x2300, "23,00", "100,00"},
        {"1,00", 0x2300, "0,19", "0,81"},  // 18 rounded up: twice the remainder reaches the divisor
        {"0,03", 0x2000, "0,01", "0,02"},  // exact half grosz rounds up
        {"0,01", 0x2300, "0,00", "0,01"},
        {"108,00", 0x0800, "8,00", "100,00"},
        {"55,55", 0xEEEE, "0,00", "55,55"},
        {"55,55", 0x0000, "0,00", "55,55"},
        {"-123,00", 0x2300, "-23,00", "-100,00"},
        {"4999999999,99", 0x2300, "934959349,59", "4065040650,40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gross);
        uint8_t g6[6], g12[12], tax[6], net[6], taxOnly[6];
        ASSERT_EQ(0, bcd_from_text(g6, nullptr, c.gross, 2, 6));
        bcd_widen(g12, g6);
        VatSplit(tax, net, g12, c.rate);
        EXPECT_EQ(c.tax, Amount(tax));
        EXPECT_EQ(c.net, Amount(net));
        VatOf(taxOnly, g12, c.rate);
        EXPECT_EQ(c.tax, Amount(taxOnly));
        VatSplit(nullptr, nullptr, g12, c.rate);  // both outputs absent: nothing to write
    }
}

// A nibble above 9 (damaged data) counts as 9 in the product, as the digit
// arithmetic has it; no binary shortcut may read it as 10.
TEST(Vat, DamagedDigitsSplitAsNines) {
    bcd_set_decimal_char(',');
    const std::vector<uint8_t> gross = Hex("00 00 00 00 00 00 00 00 00 00 01 0A");
    uint8_t tax[6], net[6];
    VatSplit(tax, net, gross.data(), 0x2300);
    EXPECT_EQ("0,20", Amount(tax));  // 1,09 at 23 %; read as 1,10 it would be 0,21
    EXPECT_EQ("0,89", Amount(net));
}

}  // namespace
