// The VAT-rate tables as report sections and as plain lines.
#include "fiscal/vat_rate_lines.h"

#include "core/bcd.h"
#include "core/report_lines.h"

#include <gtest/gtest.h>

namespace {
constexpr VatRateCode U = kVatUnused;
// The slot index gives the letter: 0 is A and 6 is G. The hex digits of a code are the decimal
// digits of the rate, so 0x2300 prints as 23,00 % and 0x0800 as 8,00 %. 0x0000 is a real rate of
// 0,00 %, not the same as an unused slot (here C, E and F).
const VatRateCode kRates[7] = {0x2300, 0x0800, U, 0x0000, U, U, kVatExempt};

wxArrayString Lines(std::initializer_list<const wchar_t*> texts) {
    wxArrayString out;
    for (const wchar_t* t : texts) out.Add(t);
    return out;
}
}  // namespace

TEST(VatRateLines, SectionWithAndWithoutAChangeDate) {
    bcd_set_decimal_char(',');
    ReportSection plain;
    // Four slots are in use. The closing dashed line is in the lines but not in the returned
    // count.
    EXPECT_EQ(AddVatRateSection(plain, kRates, nullptr), 4);
    EXPECT_EQ(plain.lines, Lines({L"PTU A                            23,00 %",
                                  L"PTU B                             8,00 %",
                                  L"PTU D                             0,00 %",
                                  L"G                          SPRZED.ZW.PTU",
                                  L"- - - - - - - - - - - - - - - - - - - - "}));
    EXPECT_EQ(plain.ItemCount(), 4);

    ReportSection dated;
    // The month counts from 0, so 2 prints as 03.
    const FMDateTime when(2015, 2, 1, 21, 7, 0);
    // With a date the unused slots are listed too: the date line and seven slots make 8, and two
    // of the ten lines are not counted.
    EXPECT_EQ(AddVatRateSection(dated, kRates, &when), 8);
    EXPECT_EQ(dated.lines[0], L"2015-03-01                         21:07");
    EXPECT_EQ(dated.lines[4], L"PTU C                         NIEAKTYWNA");
    EXPECT_EQ(dated.lines.size(), 10u);
}

TEST(VatRateLines, PlainLinesSkipUnusedSlots) {
    bcd_set_decimal_char(',');
    wxArrayString lines;
    const FMDateTime when(2015, 2, 1, 21, 7, 0);
    // Unlike the section, the plain form leaves out the time and skips unused slots even when a
    // date is given.
    AddVatRateLines(lines, kRates, &when);
    EXPECT_EQ(lines, Lines({L"2015-03-01", L"- - - - - - - - - - - - - - - - - - - - ",
                            L"PTU A                            23,00 %",
                            L"PTU B                             8,00 %",
                            L"PTU D                             0,00 %",
                            L"G                                 SP.ZW."}));
}
