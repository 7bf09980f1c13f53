// The report layouts read the index through lookups built in one pass. Here
// each lookup is compared with the plain walk the layouts would otherwise
// repeat for every daily report, on a mid-size memory.
#include <gtest/gtest.h>

#include "catalog/device_descriptor.h"
#include "fiscal/printer_index.h"
#include "fiscal/tax_accumulator.h"
#include "fiscal/tax_walks.h"
#include "printer_report_fixture.h"

namespace {

// Builds 300 daily reports a day apart, with a RAM reset an hour before every 37th (8 in all) and
// a medium closure a minute after every 50th. Records are added in order of time: reset, rate
// change, report, closure.
FmImageBuilder MidSizeMemory() {
    FmImageBuilder b(0x80000, FLAG_DATA_STARTSTOP);
    b.Fiscalisation(FmSeconds(2020, 1, 1, 8), "5260250274");
    VatRates rates = kRates23;
    rates[4] = kVatUnused;
    b.VatRatesRecord(FmSeconds(2020, 1, 1, 9), rates);
    int closure = 0, lastClosed = 0;
    for (int n = 1; n <= 300; ++n) {
        const uint32_t day = FmSeconds(2020, 1, 2) + static_cast<uint32_t>(n) * 86400u;
        if (n % 37 == 0) b.RamReset(day - 3600, static_cast<uint16_t>(n / 37), 0, 0);
        if (n == 120) {
            // Slot E is unused until just before report 120, so the never-set lookup has to change
            // its answer part-way through the memory.
            rates[4] = 0x0700;  // slot E comes into use
            b.VatRatesRecord(day - 1800, rates);
        }
        b.Daily(day, static_cast<uint16_t>(n), Day({100 * n}));
        if (n % 50 == 0) {
            // Each closure starts after the previous one: the closure at report 100 covers 51 to
            // 100.
            Digest20 digest{};
            b.EjClosure(closure++, static_cast<uint16_t>(n), static_cast<uint16_t>(lastClosed + 1),
                        day + 60, digest, 15);
            lastClosed = n;
        }
    }
    return b;
}

TEST(PrinterIndex, LookupsMatchPlainWalks) {
    const FmImageBuilder b = MidSizeMemory();
    const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
    ASSERT_TRUE(fm.IsValid());
    const PrinterIndex index(fm);
    ASSERT_EQ(fm.IndexEntryCount(), index.size());

    // Every seventh entry is compared, for each VAT slot, with totals accumulated up to that same
    // entry.
    for (int e = 0; e < index.size(); e += 7) {
        TaxAccumulator walked;
        AccumulateUpTo(fm, walked, e);
        for (int k = 0; k < kVatSlotCount; ++k)
            ASSERT_EQ(walked.receiptTax[k].neverSet != 0, index.NeverSetAt(k, e)) << e << " " << k;
    }

    // Runs past both ends on purpose. Numbers 0, 301 and 302 have no daily report and must give
    // -1, while 301 still has to return the closure made after report 300.
    for (int number = 0; number <= 302; ++number) {
        int expected = -1;
        FMIndexEntry entry;
        for (int i = 0; fm.ReadIndexEntry(i, entry); ++i)
            if (entry.kind == KIND_DAILY_REPORT && entry.number == number) {
                // The first entry with the number wins, which fixes what the lookup must return if
                // a number occurs twice.
                expected = i;
                break;
            }
        ASSERT_EQ(expected, index.DailyEntryByNumber(number)) << number;

        std::vector<int> closures;
        EjClosure c;
        // A closure belongs to the report that follows it: the one made after report 50 is
        // expected under 51. The walk ends at the first slot that cannot be read.
        for (int d = 0; d < 1830 && fm.ReadEjClosure(d, c); ++d)
            if (c.closedAfter == number - 1) closures.push_back(d);
        ASSERT_EQ(closures, index.ClosuresReportedWith(number)) << number;
    }
    // 300 reports with a closure after every 50th.
    EXPECT_EQ(6u, index.Closures().size());
    EXPECT_EQ(300, index.CountOf(KIND_DAILY_REPORT));
}

}  // namespace
