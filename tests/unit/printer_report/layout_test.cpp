// Behaviour of the two printer layouts beyond the reviewed golden texts.
#include <gtest/gtest.h>

#include "catalog/device_descriptor.h"
#include "core/report_lines.h"
#include "printer_report_fixture.h"

namespace {

const wxString kEscEsc = wxString(wxUniChar(0x1B)) + wxUniChar(0x1B);

TEST(PrinterLayout, SummaryReportHasNoDailySections) {
    for (uint32_t flags : {uint32_t{FLAG_DATA_STARTSTOP}, uint32_t{0}}) {
        const ReportRun run = RunByNumbers(RichMemory(flags), 1, 4, false);
        ASSERT_TRUE(run.message.empty());
        EXPECT_EQ(W8("NIEFISKALNY ŁĄCZNY RAPORT OKRESOWY"), run.params.documentTitle);
        EXPECT_GE(run.Find(W8("N I E F I S K A L N Y"), true), 0);
        EXPECT_EQ(-1, run.Find(W8("ZEROWANIE RAM *P"), true)) << "no reset entries";
        EXPECT_EQ(-1, run.Find(W8("ZEROWANIE RAM  Z"), true)) << "no reset entries";
        EXPECT_EQ(-1, run.Find(W8("RAPORT DOBOWY"), true));
        EXPECT_EQ(-1, run.Find(W8("PODSUMOWANIE"), true));
        EXPECT_EQ(-1, run.Find(W8("SHA-1"), true));
        // Both resets lie between report 1 and report 4.
        const wxString resetLabel =
            flags ? W8("ILOŚĆ ZEROWAŃ RAM") : W8("ZEROWANIE RAM");
        EXPECT_EQ(W8("2"), run.ValueOf(resetLabel));
        // Without a fiscal title the footer shows the second word of the unique number.
        EXPECT_GE(run.Find(CentreLine(W8("     00012345"))), 0);
    }
}

TEST(PrinterLayout, RamResetPlacement) {
    // By dates up to the day of the second reset: it lies after the last daily
    // report of the range and is printed where it stands.
    const ReportRun run = RunByDates(RichMemory(FLAG_DATA_STARTSTOP), 2024, 3, 2, 2024, 3, 5, true);
    ASSERT_TRUE(run.message.empty());
    const int first = run.Find(W8("ZEROWANIE RAM *P"), true);
    const int second = run.Find(W8("ZEROWANIE RAM  Z"), true);
    const int report2 = run.Find(W8("RAPORT DOBOWY 2024-03-03"), true);
    const int report4 = run.Find(W8("RAPORT DOBOWY 2024-03-05"), true);
    ASSERT_GT(first, report2) << "the first reset belongs to report 2's section";
    // Report 4 is dated after the range end but its reset comes before it: the
    // reset stays for report 4's section, and report 4 is in the range by date.
    ASSERT_GT(report4, 0);
    EXPECT_GT(second, report4);

    // A range ending before the second reset's day does not show it.
    const ReportRun shorter = RunByDates(RichMemory(FLAG_DATA_STARTSTOP), 2024, 3, 2, 2024, 3, 4, true);
    EXPECT_EQ(-1, shorter.Find(W8("ZEROWANIE RAM  Z"), true));
    EXPECT_EQ(W8("1"), shorter.ValueOf(W8("ILOŚĆ ZEROWAŃ RAM"), shorter.Find(W8("PODSUMOWANIE"), true)));

    // A reset after the last daily report of a by-dates range is printed alone.
    FmImageBuilder b = RichMemory(FLAG_DATA_STARTSTOP);
    const ReportRun tail = RunByDates(b, 2024, 3, 5, 2024, 3, 31, true);
    ASSERT_TRUE(tail.message.empty());
    EXPECT_GT(tail.Find(W8("ZEROWANIE RAM  Z"), true), 0);
}

// The symbol takes the place of "PL" beside the number: ESC ESC after the
// centring spaces, in both layouts.
TEST(PrinterLayout, SettlementFooterSymbolStandsBesideTheNumber) {
    for (uint32_t flags : {uint32_t{FLAG_DATA_STARTSTOP}, uint32_t{0}}) {
        ReportParams p;
        p.numberFrom = 1;
        p.numberTo = 4;
        p.options = ReportParams::kOptionDetailed;
        p.settlement = 1;
        const ReportRun run = RunReport(RichMemory(flags | FLAG_ID_SET2), p);
        ASSERT_TRUE(run.message.empty()) << flags;
        const wxString centred = CentreLine(W8("PL KLV 00012345"));
        const size_t indent = centred.find(L'P');
        EXPECT_GE(run.Find(centred.Left(indent) + kEscEsc + centred.Mid(indent)), 0) << flags;
        EXPECT_EQ(-1, run.Find(kEscEsc + centred)) << flags;
    }
}

TEST(PrinterLayout, SettlementWithExtendedHeader) {
    ReportParams p;
    p.numberFrom = 1;
    p.numberTo = 4;
    p.options = ReportParams::kOptionDetailed;
    p.settlement = 1;
    p.extendedHeader = 1;
    const ReportRun run = RunReport(RichMemory(FLAG_DATA_STARTSTOP | FLAG_ID_SET2), p);
    ASSERT_TRUE(run.message.empty());
    EXPECT_EQ(W8("FISKALNY RAPORT ROZLICZENIOWY"), run.params.documentTitle);
    // An empty header text is one empty header line.
    EXPECT_EQ(1, run.Find(CentreLine(W8("NIP 5260250274"))));
    // The header repeats the read-only state and the closures of the range.
    const int title = run.Find(CentreLine(W8("RAPORT ROZLICZENIOWY")));
    const int readOnly = run.Find(W8("TYLKO DO ODCZYTU"), true);
    const int closure = run.Find(W8("ZAMKNIĘCIE NOŚNIKA"), true);
    EXPECT_LT(readOnly, title);
    EXPECT_LT(closure, title);
    EXPECT_GE(run.Find(W8("ŁĄCZNY RAPORT OKRESOWY ROZLICZENIOWY"), true), 0);
}

TEST(PrinterLayout, EmergencyClosure) {
    struct Case {
        uint32_t flags;
        const char* label;
        const char* value;
    } cases[] = {
        {FLAG_DATA_STARTSTOP, "DO RAPORTU DOBOWEGO NR 3", "2024-03-04"},
        {FLAG_DATA_STARTSTOP | FLAG_HOMOL_2015, "DO RAPORTU DOBOWEGO NR 3", "2024-03-04 21:00"},
        {FLAG_CLOSURE_SHORT_DATE, "DO RAPORTU DOBOWEGO 3", "2024-03-04"},
    };
    for (const Case& c : cases) {
        FmImageBuilder b = RichMemory(c.flags);
        Digest20 digest;
        digest.fill(0xCD);
        b.EjClosure(0, 3, 2, FmSeconds(2024, 3, 4, 21, 5), digest, 3);
        const ReportRun run = RunByNumbers(b, 1, 3, true);
        EXPECT_EQ(W8("AWARYJNIE"), run.ValueOf(W8("ZAMKNIĘTY"))) << c.flags;
        // Label and date-time fill 40 characters: the pair then takes two lines.
        const int at = run.Find(W8(c.label), true);
        ASSERT_GT(at, 0) << c.flags;
        EXPECT_TRUE(run.lines[at].EndsWith(W8(c.value)) || run.lines[at + 1].EndsWith(W8(c.value)))
            << c.flags;
        EXPECT_FALSE(run.lines[at].EndsWith(W8("21:00")) && !W8(c.value).EndsWith(W8("21:00")));
        // An emergency closure counts as a damaged medium.
        EXPECT_EQ(W8("1"), run.ValueOf(W8("ILOŚĆ USZKODZONYCH NOŚNIKÓW DANYCH"))) << c.flags;
    }
}

TEST(PrinterLayout, ActiveTotalsAndResetLimit) {
    FmImageBuilder b = RichMemory(FLAG_ONLY_ACTIVE_TOTALS);
    for (int n = 3; n <= 10; ++n)
        b.RamReset(FmSeconds(2024, 3, 7, n), static_cast<uint16_t>(n), 0, 0);
    const ReportRun run = RunByNumbers(b, 1, 2, true);
    ASSERT_TRUE(run.message.empty());
    EXPECT_EQ(-1, run.Find(W8("KWOTA PTU E "), true)) << "slot never set: no totalizer";
    EXPECT_GE(run.Find(W8("KWOTA PTU A "), true), 0);
    // Ten resets anywhere in the memory, none of them in the range.
    EXPECT_GE(run.Find(W8("PRZEKROCZONO LIMIT ZEROWAŃ RAM"), true), 0);
    EXPECT_EQ(-1, RunByNumbers(RichMemory(0), 1, 2, true).Find(W8("PRZEKROCZONO"), true));
}

// Across flag combinations and ranges: no marker survives and no line is wider
// than a report line (the fixture has no over-long label/value pairs).
TEST(PrinterLayout, LinesStayWithinWidth) {
    const uint32_t variants[] = {
        0,
        FLAG_DATA_STARTSTOP,
        FLAG_DATA_STARTSTOP | FLAG_HOMOL_2015 | FLAG_NO_FV_PRN,
        FLAG_APTEKA | FLAG_APTEKA_EXT,
        FLAG_DATA_STARTSTOP | FLAG_APTEKA | FLAG_APTEKA_EXT,
        FLAG_APTEKA,
        FLAG_KWITY_PARKING | FLAG_HEAD_SEKCJA,
        FLAG_NO_EJ | FLAG_FREE_IS_ZERO,
        FLAG_DATA_STARTSTOP | FLAG_NO_EJ | FLAG_RO_SHORT_ELEKTR,
    };
    for (uint32_t flags : variants) {
        for (bool detailed : {true, false}) {
            const ReportRun runs[] = {
                RunByNumbers(RichMemory(flags), 1, 4, detailed, W8("&cNAGŁÓWEK\n")),
                RunByDates(RichMemory(flags), 2024, 3, 1, 2024, 3, 31, detailed),
            };
            for (const ReportRun& run : runs) {
                ASSERT_TRUE(run.message.empty()) << flags;
                for (const wxString& line : run.lines) {
                    EXPECT_LE(line.length(), 40u) << flags << " " << line.utf8_string();
                }
            }
        }
    }
}

}  // namespace
