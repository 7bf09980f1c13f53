// The plausibility checks: a sound memory gives no finding, and each kind of
// damage or foreign layout gives the finding that names it, with the record's
// kind, number and date. The data are only read.
#include "catalog/device_descriptor.h"
#include "fiscal/cash_plausibility.h"
#include "fiscal/printer_plausibility.h"

#include "support/fm_image_builder.h"
#include "support/record_list_builder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Names no journal exclusion, so Memory writes digests for it. It is also the default device of
// the damage cases below.
const uint32_t kZentoEJ = FLAG_FM_1MEG | FLAG_DATA_STARTSTOP | FLAG_HOMOL_2015;

// Sales in slot A and the grand total get the same amount, so the two agree: day 2 gives 24600
// cents in both. The sales run from 8:00 to 20:00 on March 1 + n, and Memory dates the report
// 21:00 the same evening, which keeps them inside the report's period. Report 2 therefore carries
// 2024-03-03, the date the findings below quote.
DailyReportRecord Day(int n) {
    DailyReportRecord d;
    Cents12(d.sales[0], 12300 * n);
    Cents12(d.grandTotal, 12300 * n);
    d.salesStart = FmSeconds(2024, 3, 1 + n, 8);
    d.salesEnd = FmSeconds(2024, 3, 1 + n, 20);
    return d;
}

// Fiscalisation, rates, then daily reports 1..3; `change` may alter a day
// or the builder before the next record.
std::vector<uint8_t> Memory(uint32_t flags,
                            const std::function<void(FmImageBuilder&, int, DailyReportRecord&)>&
                                change = nullptr) {
    // The image size follows the size flags, with FLAG_FM_1MEG tested first. Flags naming neither
    // 1 MiB nor 256 KiB, zero included, give 0x80000 bytes, which is 512 KiB.
    FmImageBuilder b(flags & FLAG_FM_1MEG ? 0x100000 : flags & FLAG_FM_256K ? 0x40000 : 0x80000, flags);
    b.UniqueSlot(0, "XXZEJ 00000001");
    b.Fiscalisation(FmSeconds(2024, 3, 1, 8), "5260250274");
    b.VatRatesRecord(FmSeconds(2024, 3, 1, 9), {0x2300, 0x0800, 0x0500, 0, kVatUnused, kVatUnused, kVatExempt});
    for (int n = 1; n <= 3; ++n) {
        DailyReportRecord d = Day(n);
        int number = n;
        uint32_t date = FmSeconds(2024, 3, 1 + n, 21);
        // Runs before report n is written, so a record added here lands in front of that report.
        // The unknown record added at n == 2 follows fiscalisation, rates and report 1, hence
        // number 3 when counted from 0. Report 2's digest is written at the end of round 2, so
        // damage to it has to wait for n == 3, or the good digest would overwrite it.
        if (change) change(b, n, d);
        if (change && n == 3) {
            // The marker cases below give the third report's number and date
            // through the receipt count and cancelled count.
            if (d.receiptCount == 99) number = 5;
            // Earlier than report 2, which is dated March 3 at 21:00, so the dates run backwards.
            if (d.cancelledReceiptCount == 99) date = FmSeconds(2024, 3, 1, 7);
            // The markers are cleared before the record is written; left in place, 99 would be
            // stored as a real receipt count. A value of 98 passes through here untouched, because
            // the block below still needs it.
            d.receiptCount = d.receiptCount == 99 ? 0 : d.receiptCount;
            d.cancelledReceiptCount = d.cancelledReceiptCount >= 98 ? 0 : d.cancelledReceiptCount;
        }
        // Every report numbered three too high.
        if (change && d.receiptCount == 98) {
            // Gives 4, 5, 6. The numbers still follow one another, so only the first report breaks
            // a rule and the case yields a single finding.
            number = n + 3;
            d.receiptCount = 0;
        }
        // Uses the number and date as the markers left them, not n. The digest position follows
        // the number as well, so a third report renumbered 5 puts its digest at position 4.
        b.Daily(date, static_cast<uint16_t>(number), d);
        // A device with an electronic journal keeps a digest of every day.
        if (!(flags & (FLAG_NO_EJ | FLAG_FM_256K))) b.Digest(number - 1, Digest20{static_cast<uint8_t>(number)});
    }
    return b.bytes();
}

// One line per finding, built from the kept findings only. Where the total matters, the tests ask
// count() instead.
std::string Texts(const PlausibilityFindings& f) {
    std::string out;
    for (const PlausibilityFinding& x : f.kept()) out += FindingText(x).utf8_string() + "\n";
    return out;
}

TEST(PrinterPlausibility, SoundMemoryHasNoFinding) {
    // A braced list in a range-based for needs a single element type, hence the uint32_t casts
    // beside kZentoEJ. The sets cover 1 MiB and 512 KiB images and the pharmacy layout.
    for (const uint32_t flags : {kZentoEJ, uint32_t(FLAG_FM_512K_2015 | FLAG_ID_SET2 | FLAG_HOMOL_2015),
                                 uint32_t(FLAG_APTEKA | FLAG_APTEKA_EXT | FLAG_FM_1MEG), uint32_t(0)}) {
        const std::vector<uint8_t> m = Memory(flags);
        // The memory is checked under the very flags it was built with; the foreign layout test
        // below shows what happens when they differ.
        const PlausibilityFindings f = CheckPrinterMemory(m.data(), m.size(), flags);
        EXPECT_TRUE(f.empty()) << std::hex << flags << "\n" << Texts(f);
    }
}

// Each row changes one thing in an otherwise sound memory and names the text expected for it. The
// text is searched for as a substring, and the count must be exactly one, so a change that also
// upsets a second rule fails. That is why some rows adjust other fields along with the damage.
TEST(PrinterPlausibility, EachDamageIsNamed) {
    using Change = std::function<void(FmImageBuilder&, int, DailyReportRecord&)>;
    const struct {
        const char* what;
        Change change;
        const char* finding;
        // Rows that leave the flags out get this default; a row whose rule depends on another
        // device, such as the one without invoices, gives its own.
        uint32_t flags = kZentoEJ;
    } cases[] = {
        {"a nibble above 9", [](FmImageBuilder&, int n, DailyReportRecord& d) { if (n == 2) d.sales[0][11] = 0x1A; },
         "raport dobowy nr 2 z 2024-03-03: kwota nie jest poprawną liczbą"},
        {"a number skipped", [](FmImageBuilder&, int n, DailyReportRecord& d) { if (n == 3) d.receiptCount = 99; },
         "raport dobowy nr 5 z 2024-03-04: numer nie następuje po 2"},
        {"a date running back",
         [](FmImageBuilder&, int n, DailyReportRecord& d) {
             if (n != 3) return;
             // A marker, not a count: Memory turns it into the early date and then clears it.
             d.cancelledReceiptCount = 99;
             // The sales times of day 3 would lie after the report's new date and raise a second
             // finding. With both at zero, the date is the only complaint.
             d.salesStart = d.salesEnd = 0;
         },
         "raport dobowy nr 3 z 2024-03-01: data wcześniejsza niż poprzedniego raportu dobowego"},
        {"a damaged digest", [](FmImageBuilder& b, int n, DailyReportRecord&) { if (n == 3) b.Digest(1, Digest20{}, false); },
         "skrót raportu dobowego nr 2 uszkodzony"},
        {"invoices on a device without them", [](FmImageBuilder&, int n, DailyReportRecord& d) { if (n == 2) Cents12(d.invoiceSales[1], 500); },
         "raport dobowy nr 2 z 2024-03-03: sprzedaż na fakturach, których urządzenie nie wystawia",
         FLAG_NO_EJ | FLAG_FM_256K | FLAG_NO_FV_PRN},
        {"the first report not numbered 1", [](FmImageBuilder&, int, DailyReportRecord& d) { d.receiptCount = 98; },
         "raport dobowy nr 4 z 2024-03-02: pierwszy raport dobowy ma numer inny niż 1"},
        {"a link past the reports", [](FmImageBuilder&, int n, DailyReportRecord& d) { if (n == 2) d.link = 40; },
         "raport dobowy nr 2 z 2024-03-03: odwołanie poza obszar raportów dobowych"},
        {"sales ending after the report", [](FmImageBuilder&, int n, DailyReportRecord& d) { if (n == 1) d.salesEnd = FmSeconds(2024, 3, 9); },
         "raport dobowy nr 1 z 2024-03-02: czas sprzedaży poza okresem raportu"},
        {"a RAM reset with a wrong check byte", [](FmImageBuilder& b, int n, DailyReportRecord&) { if (n == 2) b.RamReset(FmSeconds(2024, 3, 3, 7), 1, 0, 0, 0, false); },
         "zerowanie pamięci RAM nr 1 z 2024-03-03: błędny bajt kontrolny"},
        {"a block outside the data area", [](FmImageBuilder& b, int n, DailyReportRecord&) { if (n == 2) b.Entry(FmSeconds(2024, 3, 3, 7), 0, 0xFFF0, 5); },
         "zmiana stawek VAT z 2024-03-03: blok danych poza obszarem danych", FLAG_FM_256K},
        {"an unknown record code", [](FmImageBuilder& b, int n, DailyReportRecord&) { if (n == 2) b.Entry(FmSeconds(2024, 3, 3, 7), 0, 0xFFFF, 0x42); },
         "rekord nr 3 z 2024-03-03: nieznany kod rekordu 66"},
        {"a work mode on a single-mode device", [](FmImageBuilder& b, int n, DailyReportRecord&) { if (n == 1) b.WorkModePair(0, 1); },
         "pamięć: zapis trybu pracy, którego to urządzenie nie prowadzi"},
    };
    for (const auto& c : cases) {
        // The row's flags both build and check the memory, so a finding comes from the change and
        // not from a mismatch of layouts.
        const std::vector<uint8_t> m = Memory(c.flags, c.change);
        const PlausibilityFindings f = CheckPrinterMemory(m.data(), m.size(), c.flags);
        EXPECT_NE(std::string::npos, Texts(f).find(c.finding)) << c.what << "\n" << Texts(f);
        // One damage, one finding: the records around it stay clean.
        EXPECT_EQ(1u, f.count()) << c.what << "\n" << Texts(f);
    }
}

// A memory read under another device's flags: the layout gives it away.
TEST(PrinterPlausibility, ForeignLayoutsAreFound) {
    const std::vector<uint8_t> pharmacy = Memory(FLAG_APTEKA | FLAG_APTEKA_EXT | FLAG_FM_1MEG);
    // Each set keeps FLAG_FM_1MEG, so the size matches and the record layout alone has to give the
    // memory away. The last set differs from the true flags only by the missing FLAG_APTEKA_EXT.
    const uint32_t others[] = {FLAG_FM_1MEG, kZentoEJ, FLAG_FM_1MEG | FLAG_MULTIMODE | FLAG_ID_SET2,
                               FLAG_APTEKA | FLAG_FM_1MEG};
    for (const uint32_t flags : others) {
        const PlausibilityFindings f = CheckPrinterMemory(pharmacy.data(), pharmacy.size(), flags);
        EXPECT_FALSE(f.empty()) << std::hex << flags;
    }
    // The memory's size class is part of the layout.
    const std::vector<uint8_t> small = Memory(0);
    // Flags of zero built a 512 KiB image, while FLAG_FM_1MEG calls for 1024 KiB; the finding
    // quotes both sizes.
    const PlausibilityFindings f = CheckPrinterMemory(small.data(), small.size(), FLAG_FM_1MEG);
    EXPECT_NE(std::string::npos, Texts(f).find("pamięć: rozmiar 512 KiB, a urządzenie ma pamięć 1024 KiB"))
        << Texts(f);
}

TEST(PrinterPlausibility, EveryFindingIsCountedButFewAreKept) {
    std::vector<uint8_t> m = Memory(kZentoEJ);
    const PlausibilityFindings clean = CheckPrinterMemory(m.data(), m.size(), kZentoEJ);
    // Stops the test if the memory is not sound under its own flags, since the findings below
    // would then prove nothing about the wrong ones.
    ASSERT_TRUE(clean.empty());
    // Under a 4-byte unit every block but the first lies elsewhere.
    const PlausibilityFindings f = CheckPrinterMemory(m.data(), m.size(), FLAG_DATA_STARTSTOP | FLAG_FM_256K);
    EXPECT_FALSE(f.empty());
    EXPECT_LE(f.kept().size(), PlausibilityFindings::kKept);
    // Findings beyond the kept limit still raise the count, so the count may exceed the kept list
    // but never fall below it.
    EXPECT_GE(f.count(), f.kept().size());
    // Nothing readable at all is one finding, not a crash.
    const PlausibilityFindings none = CheckPrinterMemory(nullptr, 0, kZentoEJ);
    EXPECT_EQ(1u, none.count());
}

// The sound list holds fiscalisation at 0, rates at 1 and the daily reports at 2 and 3; the
// changes below address records by these positions.
TEST(CashPlausibility, SoundListAndEachDamage) {
    RecordListBuilder sound;
    sound.At(2024, 3, 1).Fiscalisation(L"5260250274").VatRates({0x2300, 0x0800});
    sound.At(2024, 3, 2, 21).DailyA("12300").At(2024, 3, 3, 21).DailyA("4500");
    EXPECT_TRUE(CheckCashRecords(sound.Build(), 0).empty());
    // What the interpreter is told to take: kinds it skips, a number field
    // other than the report's place, an amount after spaces.
    FiscalRecordList allowed = sound.Build();
    allowed[1].TYPE = 3;
    allowed[3].FIELDS[0].IVALUE = 7;
    // Field 3 holds the slot A amount. Leading spaces pass, whereas the letter and the comma in
    // the cases below do not.
    allowed[3].FIELDS[3].SVALUE = L"  4500";
    EXPECT_TRUE(CheckCashRecords(allowed, 0).empty()) << Texts(CheckCashRecords(allowed, 0));

    const struct {
        const char* what;
        std::function<void(FiscalRecordList&)> change;
        const char* finding;
    } cases[] = {
        {"letters in an amount", [](FiscalRecordList& r) { r[2].FIELDS[3].SVALUE = L"12A00"; },
         "raport dobowy nr 1 z 2024-03-02: kwota nie składa się z samych cyfr"},
        {"a date running back", [](FiscalRecordList& r) { r[3].DATE = FMDateTime(2024, 2, 1, 0, 0, 0); },
         "data wcześniejsza niż poprzedniego raportu dobowego"},
        {"a position twice", [](FiscalRecordList& r) { r[3].MEMIDX = r[2].MEMIDX; }, "powtórzona"},
        {"a position beyond the memory", [](FiscalRecordList& r) { r[3].MEMIDX = 1841; }, "pozycja 1841 poza pamięcią"},
        {"a separator in an amount", [](FiscalRecordList& r) { r[3].FIELDS[10].SVALUE = L"12,50"; }, "kwota nie składa się z samych cyfr"},
        {"a rate that is no number", [](FiscalRecordList& r) { r[1].FIELDS[1].IVALUE = 0x2A00; },
         "stawka nie jest poprawną liczbą"},
        {"too few fields", [](FiscalRecordList& r) { r[2].FIELDS.resize(5); }, "za mało pól"},
    };
    for (const auto& c : cases) {
        // A fresh list for each case, so one case's damage can't reach the next.
        FiscalRecordList records = sound.Build();
        c.change(records);
        const PlausibilityFindings f = CheckCashRecords(records, 0);
        // Only the presence of the text is required here; unlike the printer cases, the number of
        // findings is left open.
        EXPECT_NE(std::string::npos, Texts(f).find(c.finding)) << c.what << "\n" << Texts(f);
    }
}

}  // namespace
