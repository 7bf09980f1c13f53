// What a read that starts from an earlier complete read reads again, and the
// comparison of an earlier memory with a newer one.
#include "devices/incremental_plan.h"

#include "fiscal/fm_solvar_ev.h"
#include "fiscal/memory_compare.h"

#include "support/device_growth.h"
#include "support/fm_image_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

namespace {

constexpr uint32_t kSize = 0x80000;
constexpr size_t kBlock = 256;
const std::string kUnique = "ZEN00011111";

// The first offset past the device's index up to its first free entry, in whole blocks.
size_t IndexReadEnd(const std::vector<uint8_t>& image) {
    size_t at = FM_SolvarEV::kIndexBase;
    while (std::count(image.begin() + at, image.begin() + at + 10, 0xFF) != 10) at += 10;
    return (at + 10 + kBlock - 1) / kBlock * kBlock;
}

// An incremental read as the reader does it: the earlier image, the head
// and index read again from the device, then the plan's blocks read.
struct Increment {
    PrinterPlan plan;
    std::vector<uint8_t> now;
    bool holds = false;
};

Increment ReadOn(const std::vector<uint8_t>& before, const std::vector<uint8_t>& device) {
    Increment r;
    r.now = before;
    const size_t end = IndexReadEnd(device);
    std::copy(device.begin(), device.begin() + end, r.now.begin());
    r.plan = PlanPrinterIncrement(before.data(), r.now.data(), kSize, kBlock, 0, end, 7);
    if (!r.plan.ok) return r;
    for (const std::vector<size_t>* blocks : {&r.plan.readAgain, &r.plan.samples})
        for (size_t b : *blocks)
            std::copy(device.begin() + b, device.begin() + b + kBlock, r.now.begin() + b);
    r.holds = PrinterIncrementHolds(before.data(), r.now.data(), kSize, kBlock, 0, r.plan);
    return r;
}

std::vector<uint8_t> Memory(const Growth& g) {
    return GrowingPrinterMemory(kSize, 0, kUnique, g);
}

void PutEjClosure(std::vector<uint8_t>& image, int d) {
    FmImageBuilder b(kSize, 0);
    const uint32_t at = b.EjBase() + 30 * d;
    std::memset(image.data() + at, 0x11, 29);
    image[at + 29] = 0x22;
}

}  // namespace

// Grown by daily reports, a rate change, a RAM reset (with its mark) and an
// EJ closure: what the plan reads again, laid over the earlier image, gives
// the grown memory exactly, and few blocks are read.
TEST(PrinterIncrement, ReadsEverythingTheDeviceWroteSince) {
    const std::vector<uint8_t> before = Memory({40, 0, false, 0, 0});
    std::vector<uint8_t> grown = Memory({40, 30, true, 0, 0});
    PutEjClosure(grown, 0);
    const Increment r = ReadOn(before, grown);
    ASSERT_TRUE(r.plan.ok);
    EXPECT_TRUE(r.holds);
    EXPECT_TRUE(r.now == grown);
    EXPECT_GE(r.plan.samples.size(), kSampleCount);
    EXPECT_LT(r.plan.readAgain.size() + r.plan.samples.size(), kSize / kBlock / 20);
}

// Any sign of another past: a plan refused, or a check that fails.
TEST(PrinterIncrement, AnotherPastIsNoStart) {
    const std::vector<uint8_t> before = Memory({12, 0, false, 0, 0});
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        bool planned;
    };
    const Case cases[] = {
        {"an old index entry",
         [](std::vector<uint8_t>& m) { m[FM_SolvarEV::kIndexBase + 10 * 3 + 1] ^= 1; }, false},
        {"a programmed head byte", [](std::vector<uint8_t>& m) { m[0x102] ^= 0x40; }, false},
        {"an old daily report's sales",
         [](std::vector<uint8_t>& m) {
             m = GrowingPrinterMemory(kSize, 0, kUnique, {12, 3, false, 4, 777});
         },
         true},
        {"a second closure past what was read",
         [](std::vector<uint8_t>& m) {
             PutEjClosure(m, 0);
             PutEjClosure(m, 1);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> device = Memory({12, 0, false, 0, 0});
        c.change(device);
        const Increment r = ReadOn(before, device);
        EXPECT_EQ(r.plan.ok, c.planned);
        EXPECT_FALSE(r.holds);
    }
}

// First, last and a seeded sample of at least 16 held positions; the gaps
// between held records; the position past the last one.
TEST(CashIncrement, SamplesHeldPositionsAndAsksTheGaps) {
    FiscalRecordList held = GrowingCashRecords({60, 0, false, 0, 0});
    held.erase(held.begin() + 10);  // position 10 held nothing
    const CashPlan plan = PlanCashIncrement(held, 3);
    EXPECT_EQ(plan.gaps, std::vector<int32_t>{10});
    EXPECT_EQ(plan.next, held.back().MEMIDX + 1);
    ASSERT_GE(plan.samples.size(), kSampleCount + 2);
    EXPECT_EQ(plan.samples.front(), held.front().MEMIDX);
    EXPECT_EQ(plan.samples.back(), held.back().MEMIDX);
    EXPECT_EQ(std::set<int32_t>(plan.samples.begin(), plan.samples.end()).size(),
              plan.samples.size());
    EXPECT_NE(PlanCashIncrement(held, 4).samples, plan.samples);
}

// The same past with more written since is no difference; a changed one is
// named with the record, its number and date and both values.
TEST(MemoryCompare, NamesWhatDiffersAsReadableLines) {
    const std::vector<uint8_t> before = Memory({12, 0, false, 0, 0});
    const std::vector<uint8_t> grown = Memory({12, 20, true, 0, 0});
    EXPECT_TRUE(ComparePrinterImages(before.data(), kSize, grown.data(), kSize, 0).Same());
    const std::vector<uint8_t> changed = Memory({12, 20, true, 7, 4242});
    MemoryDifferences d = ComparePrinterImages(before.data(), kSize, changed.data(), kSize, 0);
    ASSERT_EQ(d.count, 1u);
    EXPECT_EQ(d.lines[0],
              wxString::FromUTF8("Raport dobowy nr 7 z 2016-01-10: sprzedaż A: 71,23 → 42,42"));
    std::vector<uint8_t> digest = grown;
    digest[FmImageBuilder(kSize, 0).DigestBase() + 26 * 2 + 6] ^= 0x10;
    d = ComparePrinterImages(before.data(), kSize, digest.data(), kSize, 0);
    ASSERT_EQ(d.count, 1u);
    EXPECT_TRUE(
        d.lines[0].StartsWith(wxString::FromUTF8("Skrót danych dobowych raportu nr 3 (adres 0x")))
        << d.lines[0];

    const FiscalRecordList cashBefore = GrowingCashRecords({12, 0, false, 0, 0});
    EXPECT_TRUE(CompareCashRecords(cashBefore, GrowingCashRecords({12, 20, true, 0, 0})).Same());
    FiscalRecordList cashChanged = GrowingCashRecords({12, 20, true, 7, 4242});
    cashChanged.erase(cashChanged.begin() + 3);  // daily report 2
    d = CompareCashRecords(cashBefore, cashChanged);
    ASSERT_EQ(d.count, 2u);
    EXPECT_EQ(
        d.lines[0],
        wxString::FromUTF8("Raport dobowy nr 2 z 2020-01-02 (pozycja 3): brak w nowym odczycie"));
    EXPECT_EQ(d.lines[1],
              wxString::FromUTF8(
                  "Raport dobowy nr 7 z 2020-01-07 (pozycja 8): sprzedaż A: 71,23 → 42,42"));
}

// Many differences: the first few lines and a count of the rest.
TEST(MemoryCompare, ListIsShort) {
    const FiscalRecordList before = GrowingCashRecords({30, 0, false, 0, 0});
    const MemoryDifferences d = CompareCashRecords(before, FiscalRecordList());
    EXPECT_EQ(d.count, before.size());
    EXPECT_EQ(d.lines.size(), MemoryDifferences::kMaxLines);
    EXPECT_TRUE(d.Text().EndsWith(
        wxString::Format(wxString::FromUTF8("… oraz %d innych różnic\n"),
                         static_cast<int>(before.size() - MemoryDifferences::kMaxLines))));
}
