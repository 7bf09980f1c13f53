// Record interpretation: amounts, counters, rates, RAM-reset letters and the
// queries over the whole list.
#include "support/record_list_builder.h"

#include "catalog/device_descriptor.h"
#include "core/bcd.h"
#include "fiscal/fm_kapra.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
using B = RecordListBuilder;

// Formats a 12-byte amount with two decimals. The decimal character is a setting outside BcdText's
// arguments, so it is set here before the call.
wxString Text12(const uint8_t* v) {
    bcd_set_decimal_char(',');
    return BcdText(v, 2, 12);
}

// Short input is padded with zeros to keep one digit before the comma and two after it, so "5"
// gives 0,05 and an empty text 0,00. A minus sign stays in front and is not counted as a digit.
TEST(DigitsToAmountText, InsertsTheSeparatorBeforeTheLastTwoDigits) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"12345", "123,45"}, {"5", "0,05"}, {"", "0,00"}, {"-150", "-1,50"},
                 {"99", "0,99"},      {"100", "1,00"}};
    for (const auto& c : cases)
        EXPECT_EQ(DigitsToAmountText(wxString::FromUTF8(c.in)), wxString::FromUTF8(c.out)) << c.in;
}

// Leading spaces and a single minus are accepted, but a letter, a separator or a second minus
// turns the whole amount into zero: "12a4" gives 0,00, not 0,12. The record still decodes in those
// cases.
TEST(FmKapra, DailyReportAmountsParseOrCountAsZero) {
    const struct {
        const char* field;
        const char* amount;
    } cases[] = {{"9900", "99,00"}, {"", "0,00"},      {"  250", "2,50"}, {"-150", "-1,50"},
                 {"12a4", "0,00"},  {"1,50", "0,00"}, {"1.50", "0,00"}, {"--5", "0,00"},
                 {"7", "0,07"}};
    for (const auto& c : cases) {
        CashDaily d;
        // The same text goes into slot C and the cancelled amount, so both the 12-byte and the
        // 6-byte field are checked.
        d.sales[2] = c.field;
        d.cancelledAmount = c.field;
        const FiscalRecordList list = B().Daily(d).Build();
        const FM_Kapra fm(list, 0, L"");
        DailyReportRecord r;
        ASSERT_TRUE(fm.DecodeDailyReport(0, r));
        EXPECT_EQ(Text12(r.sales[2]), wxString::FromUTF8(c.amount)) << c.field;
        // Relies on the Text12 call just before it to have set the comma.
        EXPECT_EQ(BcdText(r.cancelledReceiptAmount, 2, 6), wxString::FromUTF8(c.amount)) << c.field;
    }
}

// Plain digit fields are packed without the text; they must read exactly as
// their text does, at either width, up to and past the widths' limits.
TEST(FmKapra, PlainDigitsReadAsTheirAmountText) {
    // At two digits a byte, 6 bytes hold 12 digits and 12 bytes hold 24. The fields therefore step
    // across 499999999999 and 500000000000, reach 24 and 25 digits, and include long runs of
    // leading zeros that must not count towards the width.
    const char* fields[] = {"0",           "00",           "000123",        "5",
                            "99999999999", "499999999999", "500000000000",  "0000500000000000",
                            "4999999999999", "123456789012345678901234", "5234567890123456789012",
                            "1234567890123456789012345", "0000000000000000000000000007"};
    for (const char* field : fields) {
        CashDaily d;
        d.sales[0] = field;
        d.cancelledAmount = field;
        const FiscalRecordList list = B().Daily(d).Build();
        const FM_Kapra fm(list, 0, L"");
        DailyReportRecord r;
        ASSERT_TRUE(fm.DecodeDailyReport(0, r));
        const std::string text(DigitsToAmountText(wxString::FromUTF8(field)).utf8_str());
        uint8_t wide[12] = {}, narrow[6] = {};
        // The expected bytes come from the slower route through text. A nonzero result means the
        // amount could not be packed at this width, which must read as zero; clearing also removes
        // anything already written. A field can thus be zero in narrow and still have its value in
        // wide.
        if (bcd_from_text(wide, nullptr, text.c_str(), 2, 12) != 0) std::memset(wide, 0, 12);
        if (bcd_from_text(narrow, nullptr, text.c_str(), 2, 6) != 0) std::memset(narrow, 0, 6);
        // Raw bytes are compared, so a difference that formatting might hide still fails.
        EXPECT_EQ(0, std::memcmp(r.sales[0], wide, 12)) << field;
        EXPECT_EQ(0, std::memcmp(r.cancelledReceiptAmount, narrow, 6)) << field;
    }
}

TEST(FmKapra, DailyReportCountersAndCancelledTickets) {
    CashDaily d;
    d.receipts = -1;  // a long of all ones: the full 32 bits are the count
    d.cancelled = 3;
    d.goodsDbChanges = 7;
    d.cancelledTickets = 4;
    CashDaily twelve = d;
    // -1 makes the builder leave out field 12, so the second record ends with the goods changes.
    twelve.cancelledTickets = -1;
    const FiscalRecordList list = B().Daily(d).Daily(twelve).Build();
    // Tickets need both the flag and the field: record 0 gives 4 with the flag and 0 without it,
    // and record 1 gives 0 even with the flag. The other counters do not depend on either.
    const struct {
        int index;
        uint32_t flags;
        uint32_t tickets;
    } cases[] = {{0, FLAG_KWITY_PARKING, 4}, {0, 0, 0}, {1, FLAG_KWITY_PARKING, 0}};
    for (const auto& c : cases) {
        const FM_Kapra fm(list, c.flags, L"");
        DailyReportRecord r;
        ASSERT_TRUE(fm.DecodeDailyReport(c.index, r));
        EXPECT_EQ(r.cancelledTicketCount, c.tickets) << c.index << " " << c.flags;
        EXPECT_EQ(r.receiptCount, 0xFFFFFFFFu);
        EXPECT_EQ(r.cancelledReceiptCount, 3u);
        EXPECT_EQ(r.goodsDbChanges, 7u);
    }
}

// Each record lacks fields at its end: the daily report has 11 where the builder writes at least
// 12, the rate table 2 of 8, the RAM reset 2 of 3. Decoding fails for all three, but
// DecodeDailyReport clears its output while the other two leave theirs as it was.
TEST(FmKapra, ShortRecordsDoNotDecode) {
    const FiscalRecordList list =
        B().Raw(CASH_DAILY_REPORT, {B::Long(1), B::Long(5), B::Long(0), B::Numeric(L"100"), B::Long(0),
                                    B::Long(0), B::Long(0), B::Long(0), B::Long(0), B::Long(0),
                                    B::Long(0)})
            .Raw(CASH_VAT_RATES, {B::Word(1), B::Word(0x2300)})
            .Raw(CASH_RAM_RESET, {B::Word(1), B::Word(0x800)})
            .Build();
    const FM_Kapra fm(list, 0, L"");
    DailyReportRecord r;
    r.receiptCount = 9;
    EXPECT_FALSE(fm.DecodeDailyReport(0, r));
    EXPECT_EQ(r.receiptCount, 0u);  // cleared
    // Seeded with nonzero values so that an overwritten slot would show.
    VatRateCode rates[kVatSlotCount] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_FALSE(fm.DecodeVatRates(1, rates));
    EXPECT_EQ(rates[0], 1);  // untouched
    CashRamReset reset;
    reset.letters = L"x";
    EXPECT_FALSE(fm.DecodeRamReset(2, reset));
    EXPECT_EQ(reset.letters, L"x");
    EXPECT_FALSE(fm.DecodeDailyReport(3, r));  // beyond the list
}

// Long fields are used because the builder's Word would already cut the value to 16 bits. The
// decoder has to do the cutting here: 0x7F2300 becomes 0x2300, -1 becomes 0xFFFF and 0x10005
// becomes 0x0005.
TEST(FmKapra, RatesAreTheLow16Bits) {
    const FiscalRecordList list =
        B().Raw(CASH_VAT_RATES, {B::Word(1), B::Long(0x7F2300), B::Long(0x0800), B::Long(-1),
                                 B::Long(0xEEEE), B::Long(0), B::Long(0x10005), B::Long(0xFFFF)})
            .Build();
    const FM_Kapra fm(list, 0, L"");
    VatRateCode rates[kVatSlotCount];
    ASSERT_TRUE(fm.DecodeVatRates(0, rates));
    const VatRateCode expected[] = {0x2300, 0x0800, 0xFFFF, 0xEEEE, 0, 0x0005, 0xFFFF};
    for (int k = 0; k < kVatSlotCount; ++k) EXPECT_EQ(rates[k], expected[k]) << k;
}

// Two zero codes give Z and other pairs contain W. P comes in front when the first code has bit
// 0x800, as in 0x800 and 0x801, but not for 0xFFFF, which has that bit as well and still gives
// plain W.
TEST(FmKapra, RamResetLetters) {
    const struct {
        int32_t a, b;
        const char* letters;
    } cases[] = {{0x800, 0, "PW"}, {0xFFFF, 0, "W"}, {0, 0, "Z"},
                 {0, 1, "W"},      {0x801, 5, "PW"}, {0x7FF, 0, "W"}};
    for (const auto& c : cases) {
        const FiscalRecordList list = B().RamReset(c.a, c.b).Build();
        const FM_Kapra fm(list, 0, L"");
        CashRamReset r;
        ASSERT_TRUE(fm.DecodeRamReset(0, r));
        EXPECT_EQ(r.letters, wxString::FromUTF8(c.letters)) << c.a << " " << c.b;
    }
}

// The numeric "12" is passed over and the first of the two texts wins. A record without a text
// field and an index past the end both return false.
TEST(FmKapra, FirstTextFieldSkipsOtherTypes) {
    const FiscalRecordList list = B().Raw(CASH_CURRENCY, {B::Numeric(L"12"), B::Text(L"EUR"),
                                                          B::Text(L"USD")})
                                      .Raw(CASH_CURRENCY, {B::Long(1)})
                                      .Build();
    const FM_Kapra fm(list, 0, L"");
    wxString text;
    ASSERT_TRUE(fm.FirstTextField(0, text));
    EXPECT_EQ(text, L"EUR");
    EXPECT_FALSE(fm.FirstTextField(1, text));
    EXPECT_FALSE(fm.FirstTextField(2, text));
}

// For daily reports and RAM resets the number comes from field 0. The currency record has a 1 in
// field 0 too, yet its number reads as 0.
TEST(FmKapra, RecordAtNumbersOnlyNumberedKinds) {
    const FiscalRecordList list = B().DailyA("100")
                                      .Raw(CASH_RAM_RESET, {})
                                      .Currency(L"PLN")
                                      .RamReset(1, 0)
                                      .Build();
    const FM_Kapra fm(list, 0, L"");
    CashRecordRef ref;
    ASSERT_TRUE(fm.RecordAt(0, ref));
    EXPECT_EQ(ref.number, 1);
    EXPECT_EQ(ref.kind, CASH_DAILY_REPORT);
    // A value no record holds, to show that a reset without fields leaves number alone.
    ref.number = 42;
    ASSERT_TRUE(fm.RecordAt(1, ref));
    EXPECT_EQ(ref.number, 42);  // no field 0: left as it was
    ASSERT_TRUE(fm.RecordAt(2, ref));
    EXPECT_EQ(ref.number, 0);
    ASSERT_TRUE(fm.RecordAt(3, ref));
    // The reset made with Raw did not advance the builder's counter, so this one is number 1.
    EXPECT_EQ(ref.number, 1);
    EXPECT_EQ(ref.date, list[3].DATE);
    EXPECT_FALSE(fm.RecordAt(4, ref));
    EXPECT_FALSE(fm.RecordAt(-1, ref));
}

// Queries that scan the list, on one memory without fiscalisation and read-only records and one
// with both. Without a fiscalisation record the date is unset rather than an error.
TEST(FmKapra, WholeListQueries) {
    const FiscalRecordList none = B().VatRates({0x2300}).DailyA("1").DailyA("2").Build();
    const FM_Kapra plain(none, 0, L"AB 123");
    EXPECT_FALSE(plain.FiscalisationDate().IsSet());
    EXPECT_FALSE(plain.IsReadOnly());
    EXPECT_EQ(plain.DailyReportCount(), 2);
    EXPECT_EQ(plain.UniqueNumber(), L"AB 123");

    const FiscalRecordList list =
        B().At(2024, 2, 3, 10, 15).Fiscalisation(L"X").Fiscalisation(L"Y").ReadOnly().Build();
    const FM_Kapra fm(list, 0, L"");
    EXPECT_EQ(fm.FiscalisationDate().FormatDate(), L"2024-02-03");
    EXPECT_TRUE(fm.IsReadOnly());
    EXPECT_EQ(fm.DailyReportCount(), 0);
}
}  // namespace
