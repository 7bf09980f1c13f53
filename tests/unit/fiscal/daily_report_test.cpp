// Daily-report blocks of every variant, decoded from builder images, and the
// link rule that turns cumulative sales into the sales of one day.
#include "fiscal/fm_solvar_ev.h"

#include "catalog/device_descriptor.h"
#include "support/fm_image_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// Seven slots, matching the seven amounts of each per-slot array in a report. A stored 0x0000 is a
// real rate and differs from kVatUnused.
const VatRates kRates = {0x2300, 0x0800, 0x0500, 0x0000, kVatExempt, kVatUnused, kVatUnused};

// Every field set to a distinct value, so a field read from the wrong place shows.
DailyReportRecord FullRecord() {
    // The link is left at its default here: a report with a link has another report's sales
    // subtracted, and the variant test compares the stored amounts themselves.
    DailyReportRecord r;
    r.receiptCount = 0x1234;
    r.cancelledReceiptCount = 0x0203;
    for (int k = 0; k < 7; ++k) {
        // Base plus slot number keeps the 21 amounts apart: slot 2 holds 100002, 200002 and 302
        // cents, so a swapped slot shows as well as a swapped array.
        Cents12(r.sales[k], 100000 + k);
        Cents12(r.invoiceSales[k], 200000 + k);
        Cents12(r.fees[k], 300 + k);
    }
    Cents12(r.grandTotal, 987654321);
    Cents6(r.cancelledReceiptAmount, 4321);
    r.goodsDbChanges = 0x01020304;
    r.invoiceCount = 17;
    r.cancelledTicketCount = 23;
    Cents6(r.feeTotal, 555);
    r.valuationCount = 31;
    r.salesStart = FmSeconds(2016, 5, 1, 8);
    r.salesEnd = FmSeconds(2016, 5, 1, 20);
    r.reserved = 0x0A0B0C0D;
    r.foreignTicketCount = 41;
    r.ticketCount = 43;
    return r;
}

// Finds a whole word in a space-separated list. The added spaces matter: a plain search for "inv"
// would also succeed inside "invc", and the no-FV variants store the count without the amounts.
bool Has(const std::string& fields, const char* name) {
    return (" " + fields + " ").find(std::string(" ") + name + " ") != std::string::npos;
}

// An absent array is still checked, against zeros: the decoder must clear what a variant does not
// store instead of leaving it or filling it from neighbouring bytes.
void ExpectAmounts(const Bcd12* got, const Bcd12* want, bool present, const char* what,
                   const std::string& variant) {
    static const Bcd12 zero = {};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(std::memcmp(got[k], present ? want[k] : zero, 12), 0)
            << variant << " " << what << " slot " << k;
}
}  // namespace

// The flags of a row go to both the builder and the interpreter, and the word list decides what
// each decoded field must equal: the value from FullRecord, or zero.
TEST(DailyReportDecoding, EveryVariantReadsItsFieldsInStoredOrder) {
    struct Case {
        const char* name;
        uint32_t flags;
        const char* fields;  // variant fields present besides the fixed part
    };
    // Rows with two variant flags pin the precedence: ticket before multimode, multimode before
    // pharmacy, pharmacy before parking. FLAG_NO_FV_MF removes the invoice amounts everywhere it
    // appears here, but the invoice count only in the standard and 512K rows; multimode and ticket
    // keep it. The order of words within a list is not tested, as Has looks just for presence.
    const Case cases[] = {
        {"multimode", FLAG_MULTIMODE, "inv invc val fees gt res times"},
        {"multimode no FV", FLAG_MULTIMODE | FLAG_NO_FV_MF, "invc val fees gt res times"},
        {"multimode wins over pharmacy", FLAG_MULTIMODE | FLAG_APTEKA,
         "inv invc val fees gt res times"},
        {"ticket", FLAG_MULTIMODE | FLAG_BILET_2015, "inv invc gt res times tickets"},
        {"ticket, mode ignored", FLAG_BILET_IGNORED_MODE, "inv invc gt res times tickets"},
        {"ticket no FV", FLAG_BILET_IGNORED_MODE | FLAG_NO_FV_MF, "invc gt res times tickets"},
        {"pharmacy", FLAG_APTEKA, "val feeTotal gt"},
        {"pharmacy ext", FLAG_APTEKA | FLAG_APTEKA_EXT, "val fees gt"},
        {"pharmacy wins over parking", FLAG_APTEKA | FLAG_KWITY_PARKING, "val feeTotal gt"},
        {"parking", FLAG_KWITY_PARKING, "gt ctc"},
        {"parking 2015", FLAG_KWITY_PARKING | FLAG_HOMOL_2015, "gt res times ctc"},
        {"standard", 0, "inv invc gt"},
        {"standard no FV", FLAG_NO_FV_MF, "gt"},
        {"start/stop", FLAG_DATA_STARTSTOP, "inv invc gt res times"},
        {"512K 2015", FLAG_FM_512K_2015, "inv invc gt"},
        {"512K 2015 start/stop", FLAG_FM_512K_2015 | FLAG_DATA_STARTSTOP, "inv invc gt res times"},
        {"512K 2015 start/stop no FV", FLAG_FM_512K_2015 | FLAG_DATA_STARTSTOP | FLAG_NO_FV_MF,
         "gt res times"},
    };
    const DailyReportRecord full = FullRecord();
    for (const Case& c : cases) {
        const std::string v = c.name;
        const std::string f = c.fields;
        FmImageBuilder b(0x80000, c.flags);
        b.VatRatesRecord(1, kRates);
        const int entry = b.Daily(2, 1, full);
        DailyReportRecord next = full;
        next.receiptCount = 1;  // a different block right behind: over-reading shows
        b.Daily(3, 2, next);
        const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), c.flags);
        FMIndexEntry e;
        // The block is found through the index, as a real reader finds it, so the row also covers
        // the block unit that its flags select.
        ASSERT_TRUE(fm.ReadIndexEntry(entry, e)) << v;
        DailyReportRecord r;
        ASSERT_TRUE(fm.DecodeDailyReport(e.dataOffset, r)) << v;
        EXPECT_EQ(r.receiptCount, full.receiptCount) << v;
        EXPECT_EQ(r.cancelledReceiptCount, full.cancelledReceiptCount) << v;
        EXPECT_EQ(std::memcmp(r.cancelledReceiptAmount, full.cancelledReceiptAmount, 6), 0) << v;
        EXPECT_EQ(r.goodsDbChanges, full.goodsDbChanges) << v;
        ExpectAmounts(r.sales, full.sales, true, "sales", v);
        ExpectAmounts(r.invoiceSales, full.invoiceSales, Has(f, "inv"), "invoiceSales", v);
        ExpectAmounts(r.fees, full.fees, Has(f, "fees"), "fees", v);
        const Bcd12 zero12 = {};
        EXPECT_EQ(std::memcmp(r.grandTotal, Has(f, "gt") ? full.grandTotal : zero12, 12), 0) << v;
        const Bcd6 zero6 = {};
        // The plain pharmacy variant has this one total where the extended one has an amount for
        // each slot; a row never lists both.
        EXPECT_EQ(std::memcmp(r.feeTotal, Has(f, "feeTotal") ? full.feeTotal : zero6, 6), 0) << v;
        EXPECT_EQ(r.invoiceCount, Has(f, "invc") ? full.invoiceCount : 0) << v;
        EXPECT_EQ(r.valuationCount, Has(f, "val") ? full.valuationCount : 0) << v;
        EXPECT_EQ(r.reserved, Has(f, "res") ? full.reserved : 0u) << v;
        EXPECT_EQ(r.salesStart, Has(f, "times") ? full.salesStart : 0u) << v;
        EXPECT_EQ(r.salesEnd, Has(f, "times") ? full.salesEnd : 0u) << v;
        EXPECT_EQ(r.cancelledTicketCount, Has(f, "ctc") ? full.cancelledTicketCount : 0u) << v;
        EXPECT_EQ(r.ticketCount, Has(f, "tickets") ? full.ticketCount : 0) << v;
        EXPECT_EQ(r.foreignTicketCount, Has(f, "tickets") ? full.foreignTicketCount : 0) << v;
        EXPECT_EQ(r.link, 0) << v;
    }
}

// Amounts and counts are stored complemented, so a zero and an erased byte look the same in
// memory. A report of zeros therefore stands in for an erased block.
TEST(DailyReportDecoding, ErasedFieldsReadAsZero) {
    FmImageBuilder b(0x80000);
    b.Daily(2, 1, DailyReportRecord());  // every complemented byte stored as 0xFF
    const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), 0);
    int32_t offset = 0;
    ASSERT_TRUE(fm.DataOffsetOf(0, offset));
    DailyReportRecord r;
    // A value left over from before the call, so the zero expected below proves that the decoder
    // wrote the field.
    r.receiptCount = 99;
    ASSERT_TRUE(fm.DecodeDailyReport(offset, r));
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(bcd_is_zero(r.sales[k]));
    EXPECT_TRUE(bcd_is_zero(r.grandTotal));
    EXPECT_EQ(r.receiptCount, 0u);
}

// The linked report's cumulative amounts are subtracted slot by slot: 25050 - 10000 gives 15050
// for sales slot 0, and 800 - 500 gives 300 for invoice slot 1. A link that cannot be followed
// makes the call return false, yet the record keeps the stored cumulative amounts.
TEST(DailyReportDecoding, LinkedReportsGiveTheSalesOfTheirDay) {
    FmImageBuilder b(0x80000);
    b.VatRatesRecord(1, kRates);  // entry 0: a link of 0 means "no link"
    DailyReportRecord first = FullRecord();
    Cents12(first.sales[0], 10000);
    Cents12(first.invoiceSales[1], 500);
    const int firstEntry = b.Daily(2, 1, first);
    // A valid index entry of another kind: the decoder must check what a link points at, not just
    // that the entry exists.
    const int resetEntry = b.RamReset(2, 1, 0, 0);
    DailyReportRecord second = FullRecord();
    Cents12(second.sales[0], 25050);
    Cents12(second.invoiceSales[1], 800);
    second.link = static_cast<uint16_t>(firstEntry);
    const int secondEntry = b.Daily(3, 2, second);

    struct Case {
        const char* name;
        uint16_t link;
        bool ok;
        // For the rows that fail, these are the cumulative amounts as stored.
        int64_t sales, invoiceSales;  // slot A and slot B after decoding
    };
    // A report linked to itself gives differences of zero, as a peer
    // printing from the same memory does.
    const Case cases[] = {
        {"earlier daily report", static_cast<uint16_t>(firstEntry), true, 15050, 300},
        {"0xFFFF", 0xFFFF, false, 25050, 800},
        {"entry not in the index", 40, false, 25050, 800},
        {"entry that is no daily report", static_cast<uint16_t>(resetEntry), false, 25050, 800},
        {"itself", static_cast<uint16_t>(secondEntry + 1), true, 0, 0},
    };
    for (const Case& c : cases) {
        // Each case appends to its own copy. With one shared builder the new report would move one
        // entry further each time, and the "itself" row would point at an earlier report.
        FmImageBuilder img = b;
        DailyReportRecord rec = second;
        rec.link = c.link;
        const int entry = img.Daily(4, 3, rec);
        // The "itself" row was built on this position, so the run stops here if the record lands
        // elsewhere.
        ASSERT_EQ(entry, secondEntry + 1);
        const FM_SolvarEV fm(img.bytes().data(), img.bytes().size(), 0);
        int32_t offset = 0;
        ASSERT_TRUE(fm.DataOffsetOf(entry, offset));
        DailyReportRecord r;
        // Not an ASSERT, because the amounts below have to be checked after a failed link too.
        EXPECT_EQ(fm.DecodeDailyReport(offset, r), c.ok) << c.name;
        Bcd12 want;
        Cents12(want, c.sales);
        EXPECT_EQ(std::memcmp(r.sales[0], want, 12), 0) << c.name;
        Cents12(want, c.invoiceSales);
        EXPECT_EQ(std::memcmp(r.invoiceSales[1], want, 12), 0) << c.name;
        // Only the per-slot sales are differences.
        EXPECT_EQ(std::memcmp(r.grandTotal, second.grandTotal, 12), 0) << c.name;
        EXPECT_EQ(r.receiptCount, second.receiptCount) << c.name;
    }
}

// Unlike a bad link, a block that does not fit in the memory leaves nothing usable, so the record
// must come back zeroed along with the false result.
TEST(DailyReportDecoding, BlocksOutsideTheMemoryFailWithAZeroRecord) {
    const uint32_t blockSize = static_cast<uint32_t>(FmImageBuilder().DailyBlock(FullRecord()).size());
    struct Case {
        const char* name;
        int32_t dataArea;
        uint32_t block;
        // A rates record is shorter than a daily report, so it can still fit where the report no
        // longer does.
        bool ratesFit;
    };
    // A block number has 16 bits and counts units of 4 bytes here, so it spans at most 0x3FFF8
    // bytes up to 0xFFFE. From 0x70000 the end of the memory is 0x10000 bytes away, which is block
    // 0x4000.
    const int32_t area = 0x70000;  // block numbers reach the end from here
    const Case cases[] = {
        {"runs past the end", area, (0x80000 - area - blockSize / 2) / 4, true},
        {"starts at the end", area, (0x80000 - area) / 4, false},
        {"largest block number far out", area, 0xFFFE, false},
    };
    for (const Case& c : cases) {
        FmImageBuilder img(0x80000);
        img.DataArea(c.dataArea);
        // Just the index entry is written, with no data behind it: the cases are about ranges, not
        // contents.
        img.Entry(1, 1, static_cast<uint16_t>(c.block), 1);
        const FM_SolvarEV fm(img.bytes().data(), img.bytes().size(), 0);
        int32_t offset = 0;
        // Finding the offset succeeds even for a block outside the memory. The range check belongs
        // to the decoders, which know how long their record is.
        ASSERT_TRUE(fm.DataOffsetOf(0, offset));
        DailyReportRecord r;
        r.receiptCount = 5;
        EXPECT_FALSE(fm.DecodeDailyReport(offset, r)) << c.name;
        EXPECT_EQ(r.receiptCount, 0u) << c.name;
        VatRateCode rates[7];
        EXPECT_EQ(fm.DecodeVatRates(offset, rates), c.ratesFit) << c.name;
    }
    const FmImageBuilder b(0x80000);
    const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), 0);
    DailyReportRecord r;
    EXPECT_FALSE(fm.DecodeDailyReport(-1, r));
    VatRateCode rates[7] = {};
    EXPECT_FALSE(fm.DecodeVatRates(-1, rates));
    // The array started as zeros, and zero is a real rate, so a failed decode has to overwrite it
    // with the unused mark.
    EXPECT_EQ(rates[0], kVatUnused);
    RamResetRecord reset;
    // Five bytes remain from this offset to the end of the memory.
    EXPECT_FALSE(fm.DecodeRamReset(0x80000 - 5, reset));
}
