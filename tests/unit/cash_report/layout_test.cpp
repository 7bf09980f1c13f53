// The report body: the summary example, rate changes, RAM resets, counters
// and the flags that switch sections on and off.
#include "cash_report_fixture.h"

#include "catalog/device_descriptor.h"
#include "core/report_lines.h"

namespace {
using B = RecordListBuilder;

// The literals hold Polish letters as UTF-8, which must be converted before they are compared with
// report lines.
wxString U(const char* s) { return wxString::FromUTF8(s); }

// Fiscalisation, 23 % on A, PLN, then the given daily reports from 2 January.
B Base() {
    // The three records fall at 08:00, 08:01 and 08:02. Callers chain on the returned temporary
    // and end with Build, whose copy of the list outlives it.
    B b;
    b.At(2024, 1, 2, 8, 0).Fiscalisation(L"NIP 1").VatRates({0x2300}).Currency(L"pln");
    return b;
}

using CashLayoutTest = CashReportTest;

// Sales are gross: 123,00 at 23 % splits into 100,00 net and 23,00 tax. The period was asked for
// from 1 January but is printed from the 2nd, the day of the first records, while its end stays
// the 31st as asked. The second line and the time near the end come from the pinned clock, and the
// currency "pln" prints in capitals.
TEST_F(CashLayoutTest, SummaryOfOneDailyReport) {
    flags = FLAG_NO_EJ;
    const FiscalRecordList list = Base().At(2024, 1, 2, 21, 0).DailyA("12300").Build();
    const CashRun run = ByDates(list, Day(2024, 1, 1), Day(2024, 1, 31), false);
    ASSERT_EQ(run.message, L"");
    const char* expected[] = {
        "                 NIP 1",
        "2026-12-15",
        "         N I E F I S K A L N Y",
        "         ŁĄCZNY RAPORT OKRESOWY",
        "Od:                           2024-01-02",
        "Do:                           2024-01-31",
        "Od raportu:                            1",
        "Do raportu:                            1",
        "DATA FISKALIZACJI             2024-01-02",
        "- - - - - - - - - - - - - - - - - - - - ",
        "SPRZED. OPODATK. PTU A            100,00",
        "KWOTA PTU A                        23,00",
        "ŁĄCZNA KWOTA PTU                   23,00",
        "ŁĄCZNA NALEŻNOŚĆ                  123,00",
        "EWIDENCJA                            PLN",
        "ILOŚĆ PARAGONÓW                        1",
        "- - - - - - - - - - - - - - - - - - - - ",
        "                                   14:30",
        "                  12345678",  // five spaces and the second piece, centred
        " ", " ", " ", " ", " "};
    // Must be an ASSERT, since the loop would read past expected if the report were longer.
    ASSERT_EQ(run.lines.size(), std::size(expected));
    for (size_t i = 0; i < run.lines.size(); ++i) EXPECT_EQ(run.lines[i], U(expected[i])) << i;
    // The title has normal spacing here, unlike the spread letters of the printed line.
    EXPECT_EQ(run.params.documentTitle, U("NIEFISKALNY ŁĄCZNY RAPORT OKRESOWY"));
}

// Slot A is taxed per report, not on the sum: 123,00 at 23 % gives 100,00 and 23,00, then 108,00
// at 8 % gives 100,00 and 8,00. The totals are 200,00 net and 31,00 tax, and the plus after the
// slot letter shows that its rate changed within the period.
TEST_F(CashLayoutTest, RateChangeInsideThePeriodMarksTheSlot) {
    const FiscalRecordList list = Base()
                                      .At(2024, 1, 2, 21, 0).DailyA("12300")
                                      .At(2024, 1, 3, 8, 0).VatRates({0x0800})
                                      .At(2024, 1, 3, 21, 0).DailyA("10800")
                                      .Build();
    for (bool detailed : {false, true}) {
        const CashRun run = ByDates(list, Day(2024, 1, 2), Day(2024, 1, 3), detailed);
        ASSERT_EQ(run.message, L"");
        EXPECT_NE(run.Find(LV("KWOTA PTU A+", "31,00")), -1) << detailed;
        EXPECT_NE(run.Find(LV("SPRZED. OPODATK. PTU A", "200,00")), -1) << detailed;
        EXPECT_NE(run.Find(LV("ŁĄCZNA KWOTA PTU", "31,00")), -1) << detailed;
    }
    const CashRun run = ByDates(list, Day(2024, 1, 2), Day(2024, 1, 3), true);
    // Each daily report is taxed with the rate in force for it.
    EXPECT_NE(run.Find(LV("KWOTA PTU A", "23,00")), -1);
    // No plus in a report's own section, because a single rate applied there.
    EXPECT_NE(run.Find(LV("KWOTA PTU A", "8,00")), -1);
    // The change itself: its date, then the new table.
    const int change = run.Find(U("2024-01-03"));
    // Find wants the whole line to match, so it hits the bare date of the rate change and not
    // report 2's heading, which has the number on the same line.
    ASSERT_NE(change, -1);
    EXPECT_EQ(run.lines[change + 2], LV("PTU A", "8,00 %"));
}

// Slot A has 23 %, B zero and C 0xEEEE, which prints as exempt. The sum is 123,00 + 50,00 + 7,00 =
// 180,00, and the tax is the 23,00 of slot A alone.
TEST_F(CashLayoutTest, ZeroRateSlotHasNetSalesButNoTaxLine) {
    flags = FLAG_NO_EJ;  // the cumulative counters list every slot
    B b;
    b.At(2024, 1, 2, 8, 0).Fiscalisation(L"F").VatRates({0x2300, 0x0000, 0xEEEE}).Currency(L"PLN");
    CashDaily d;
    d.sales = {{"12300", "5000", "700", "0", "0", "0", "0"}};
    b.At(2024, 1, 2, 21, 0).Daily(d);
    const CashRun run = ByDates(b.Build(), Day(2024, 1, 2), Day(2024, 1, 2), true);
    ASSERT_EQ(run.message, L"");
    // SPRZEDAŻ is the wording in a daily report's section and SPRZED. that of the totals, so these
    // four lines check both places.
    EXPECT_NE(run.Find(LV("SPRZEDAŻ OPODATK. PTU B", "50,00")), -1);
    EXPECT_NE(run.Find(LV("SPRZEDAŻ ZWOLN. C", "7,00")), -1);
    EXPECT_NE(run.Find(LV("SPRZED. OPODATK. PTU B", "50,00")), -1);
    EXPECT_NE(run.Find(LV("SPRZED. ZWOLN. C", "7,00")), -1);
    // Holds only with the cumulative counters switched off, since their lines for slot B begin
    // with the same words.
    EXPECT_EQ(run.FindPrefix(U("KWOTA PTU B")), -1);
    EXPECT_EQ(run.Count(LV("ŁĄCZNA NALEŻNOŚĆ", "180,00")), 2);  // section and totals
    EXPECT_EQ(run.Count(LV("ŁĄCZNA KWOTA PTU", "23,00")), 2);
}

// A reset between reports 1 and 2, and one after report 2 on the same day.
FiscalRecordList ResetsAroundReports() {
    return Base()
        .At(2024, 1, 2, 21, 0).DailyA("100")
        .At(2024, 1, 3, 7, 0).RamReset(0, 0)
        .At(2024, 1, 3, 21, 0).DailyA("100")
        .At(2024, 1, 3, 22, 0).RamReset(0x800, 0)
        .At(2024, 1, 9, 21, 0).DailyA("100")
        .Build();
}

// Covers one list with three kinds of request. Report 3 on 9 January lies outside each of them,
// while the 22:00 reset on 3 January lies within the dates but behind report 2.
TEST_F(CashLayoutTest, RamResetsByDatesAndByNumbers) {
    const FiscalRecordList list = ResetsAroundReports();
    // The blank before Z is the place of the asterisk. Codes 0 and 0 give Z, and 0x800 gives PW.
    const wxString first = LV("ZEROWANIE RAM  Z", "2024-01-03");
    const wxString second = LV("ZEROWANIE RAM  PW", "2024-01-03");

    const CashRun byDates = ByDates(list, Day(2024, 1, 2), Day(2024, 1, 3), true);
    ASSERT_EQ(byDates.message, L"");
    const int report2 = byDates.Find(LV("2024-01-03", "2"));
    // The title of the totals marks the end of the detailed part, so positions below it belong to
    // single reports and resets.
    const int summary = byDates.Find(CentreTo(U("ŁĄCZNY RAPORT OKRESOWY"), 40));
    ASSERT_GT(summary, report2);
    // The first reset is listed inside report 2's section, the second on its own
    // after that section; only the one listed inside counts.
    const int inside = byDates.Find(first), alone = byDates.Find(second);
    EXPECT_GT(inside, report2);
    // The line below a reset's heading has its number and time.
    EXPECT_EQ(byDates.lines[inside + 1], LV("1", "07:00"));
    EXPECT_GT(alone, inside);
    EXPECT_LT(alone, summary);
    int itemLines = 0;
    for (int i = inside; i < alone; ++i) itemLines += byDates.lines[i].StartsWith(U("ILOŚĆ POZYCJI"));
    // One item count between the two resets shows that report 2's section was closed before the
    // second reset was printed.
    EXPECT_EQ(itemLines, 1);
    EXPECT_NE(byDates.Find(LV("ZEROWANIE RAM", "1")), -1);

    const CashRun byNumbers = ByNumbers(list, 1, 2, true);
    ASSERT_EQ(byNumbers.message, L"");
    EXPECT_NE(byNumbers.Find(first), -1);
    EXPECT_EQ(byNumbers.Find(second), -1);  // the body ends with report 2

    const CashRun summaryOnly = ByDates(list, Day(2024, 1, 2), Day(2024, 1, 3), false);
    // Without details the total is 2, where the detailed report above counts 1 for the same dates.
    EXPECT_NE(summaryOnly.Find(LV("ZEROWANIE RAM", "2")), -1);  // every reset of the segment
    EXPECT_EQ(summaryOnly.Find(first), -1);
}

// A reset gets the asterisk when a Kind8 record follows it before another reset or a daily report.
// The record of type 99 in between does not matter, so the first reset is marked, as is the
// second. The third meets a reset first and the fourth a daily report, so both print a blank.
TEST_F(CashLayoutTest, RamResetMarkAndLetters) {
    const FiscalRecordList list = Base()
                                      .At(2024, 1, 2, 21, 0).DailyA("100")
                                      .At(2024, 1, 3, 7, 0).RamReset(0x800, 0).Raw(99, {}).Kind8()
                                      .At(2024, 1, 3, 8, 0).RamReset(1, 0).Kind8().RamReset(0, 0)
                                      .At(2024, 1, 3, 9, 0).RamReset(0, 0).DailyA("1").Kind8()
                                      .At(2024, 1, 3, 21, 0).DailyA("100")
                                      .Build();
    const CashRun run = ByDates(list, Day(2024, 1, 2), Day(2024, 1, 3), true);
    ASSERT_EQ(run.message, L"");
    EXPECT_NE(run.Find(LV("ZEROWANIE RAM *PW", "2024-01-03")), -1);
    EXPECT_NE(run.Find(LV("ZEROWANIE RAM *W", "2024-01-03")), -1);
    EXPECT_EQ(run.Count(LV("ZEROWANIE RAM  Z", "2024-01-03")), 2);  // a reset, a report: no mark
}

TEST_F(CashLayoutTest, ItemCountSinceTheMarker) {
    flags = FLAG_NO_EJ;
    const FiscalRecordList list =
        Base().At(2024, 1, 2, 21, 0).DailyA("12300").At(2024, 1, 3, 21, 0).DailyA("100").Build();
    const CashRun run = ByDates(list, Day(2024, 1, 2), Day(2024, 1, 3), true);
    // The seven lines common to both reports are date, sales, tax, total tax, total, currency and
    // receipts. The first adds one rate line and two currency lines, which makes 10.
    ASSERT_EQ(run.message, L"");
    // First report: the rate table line after the header, then date,
    // sales, tax, total tax, total, currency, receipts and the two lines of the
    // currency record before it; separators not counted.
    EXPECT_NE(run.Find(LV("ILOŚĆ POZYCJI", "10")), -1);
    EXPECT_NE(run.Find(LV("ILOŚĆ POZYCJI", "7")), -1);  // the second report
}

// The counters and SHA-1 sections appear unless FLAG_NO_EJ is set, while FLAG_HEAD_SEKCJA changes
// just the title and slot labels. Slot B has neither rate nor sales here and is still listed with
// 0,00.
TEST_F(CashLayoutTest, ElectronicJournalSections) {
    const FiscalRecordList list = Base().At(2024, 1, 2, 21, 0).DailyA("12300").Build();
    const struct {
        uint32_t flags;
        bool counters;
        const char* title;
        const char* slotLabel;
    } cases[] = {
        {0, true, "TOTALIZERY STAWEK VAT (NARASTAJĄCO)", "KWOTA PTU B "},
        {FLAG_HEAD_SEKCJA, true, "SEKCJA LICZNIKÓW NARASTAJĄCYCH", "LICZNIK BFV "},
        {FLAG_NO_EJ, false, "TOTALIZERY STAWEK VAT (NARASTAJĄCO)", "KWOTA PTU B "},
    };
    for (const auto& c : cases) {
        flags = c.flags;
        const CashRun run = ByDates(list, Day(2024, 1, 2), Day(2024, 1, 2), true);
        ASSERT_EQ(run.message, L"");
        // Each line compares found with expected, so a section that appears when it should be off
        // fails as well.
        EXPECT_EQ(run.Find(CentreTo(U(c.title), 40)) != -1, c.counters) << c.flags;
        EXPECT_EQ(run.Find(LV(c.slotLabel, "0,00")) != -1, c.counters) << c.flags;
        EXPECT_EQ(run.Find(CentreTo(U("SHA-1 DANYCH DOBOWYCH"), 40)) != -1, c.counters);
        EXPECT_EQ(run.Find(LV("ILOŚĆ El. NOŚNIKÓW DANYCH", "1")) != -1, c.counters);
        EXPECT_EQ(run.Find(LV("ILOŚĆ USZKODZONYCH NOŚNIKÓW DANYCH", "0")) != -1, c.counters);
    }
}

// The line appears from the tenth reset on: 9 leave it out, 10 and 11 print it, detailed or not.
// The resets are dated half a year before the only daily report, so a count limited to the
// report's dates would miss them.
TEST_F(CashLayoutTest, RamResetLimitAppliesToTheWholeMemory) {
    for (int resets : {9, 10, 11}) {
        B b = Base();
        for (int i = 0; i < resets; ++i) b.At(2023, 6, 1 + i, 10, 0).RamReset(0, 0);
        b.At(2024, 1, 2, 21, 0).DailyA("100");
        const FiscalRecordList list = b.Build();
        for (bool detailed : {false, true}) {
            const CashRun run = ByNumbers(list, 1, 1, detailed);
            ASSERT_EQ(run.message, L"");
            EXPECT_EQ(run.Find(LV("PRZEKROCZONO LIMIT ZEROWAŃ RAM", "")) != -1, resets >= 10)
                << resets << " " << detailed;
        }
    }
}

// The header text takes the first lines: &c centres a line, and the empty one between the two is
// dropped. Lacking a fiscalisation record, the report goes straight on to the date and omits the
// fiscalisation date line.
TEST_F(CashLayoutTest, HeaderWithoutFiscalisationRecord) {
    header = L"&cFIRMA\n\n&cUL. DUGA 1\n";
    B b;
    b.At(2024, 1, 2, 8, 0).VatRates({0x2300}).Currency(L"PLN").Kind8();
    b.At(2024, 1, 2, 21, 0).DailyA("100");
    const CashRun run = ByNumbers(b.Build(), 1, 1, true);
    ASSERT_EQ(run.message, L"");
    EXPECT_EQ(run.lines[0], CentreTo(L"FIRMA", 40));
    EXPECT_EQ(run.lines[1], CentreTo(L"UL. DUGA 1", 40));
    EXPECT_EQ(run.lines[2], L"2026-12-15");  // no fiscalisation text before the date
    EXPECT_EQ(run.FindPrefix(L"DATA FISKALIZACJI"), -1);
    EXPECT_EQ(run.params.documentTitle, L"FISKALNY RAPORT OKRESOWY");
    EXPECT_NE(run.Find(CentreTo(L"PL ABC 12345678", 40)), -1);
}

// By numbers, the line needs a range that starts at report 1. By dates, it needs the fiscalisation
// day, 2 January, within the range, so starting on the 3rd drops it.
TEST_F(CashLayoutTest, FiscalisationDateShownFromTheFirstReportOrWhenInRange) {
    const FiscalRecordList list = Base()
                                      .At(2024, 1, 2, 21, 0).DailyA("100")
                                      .At(2024, 1, 3, 21, 0).DailyA("100")
                                      .Build();
    const wxString line = LV("DATA FISKALIZACJI", "2024-01-02");
    EXPECT_NE(ByNumbers(list, 1, 2, false).Find(line), -1);
    EXPECT_EQ(ByNumbers(list, 2, 2, false).Find(line), -1);
    EXPECT_NE(ByDates(list, Day(2024, 1, 2), Day(2024, 1, 3), false).Find(line), -1);
    EXPECT_EQ(ByDates(list, Day(2024, 1, 3), Day(2024, 1, 3), false).Find(line), -1);
}

// The same daily report is added twice, so the totals double: receipts 4 to 8, cancelled 2 to 4,
// their amount 15,50 to 31,00 and tickets 3 to 6. Goods changes are the exception: the total
// counts reports with changes, 2, and not the 10 changes. The ticket lines depend on
// FLAG_KWITY_PARKING.
TEST_F(CashLayoutTest, CountersCancelledReceiptsAndReadOnlyState) {
    flags = FLAG_KWITY_PARKING;
    CashDaily d;
    d.sales[0] = "12300";
    d.receipts = 4;
    d.cancelled = 2;
    d.cancelledAmount = "1550";
    d.goodsDbChanges = 5;
    d.cancelledTickets = 3;
    const FiscalRecordList list = Base()
                                      .At(2024, 1, 2, 21, 0).Daily(d).Daily(d)
                                      .At(2024, 1, 4, 18, 45).ReadOnly()
                                      .Build();
    const CashRun run = ByNumbers(list, 1, 2, true);
    ASSERT_EQ(run.message, L"");
    EXPECT_EQ(run.Count(LV("ZMIANY W BAZIE TOWAROWEJ", "5")), 2);  // in each section
    EXPECT_NE(run.Find(LV("ZMIANY W BAZIE TOWAROWEJ", "2")), -1);  // reports with changes
    EXPECT_EQ(run.Count(LV("ILOŚĆ ANULOWANYCH KWITÓW", "3")), 2);
    EXPECT_NE(run.Find(LV("ILOŚĆ ANULOWANYCH KWITÓW", "6")), -1);
    EXPECT_NE(run.Find(LV("ILOŚĆ ANULOWANYCH PARAGONÓW", "4")), -1);
    EXPECT_NE(run.Find(LV("KWOTA ANULOWANYCH PARAGONÓW", "31,00")), -1);
    EXPECT_NE(run.Find(LV("ILOŚĆ PARAGONÓW", "8")), -1);
    // The read-only entry takes two lines, with the date and time on the second.
    const int readOnly = run.Find(U("Data i czas przejścia w stan"));
    ASSERT_NE(readOnly, -1);
    EXPECT_EQ(run.lines[readOnly + 1], LV("TYLKO DO ODCZYTU", "2024-01-04,18:45"));
}

// Normally the part of the unique number after the space is printed below the time. "ABC" has no
// such part, so the time is followed directly by the five blank lines that end the report, which
// puts it sixth from the end with the separator just above.
TEST_F(CashLayoutTest, NotDetailedFooterWithoutSecondPiece) {
    unique = L"ABC";
    const FiscalRecordList list = Base().At(2024, 1, 2, 21, 0).DailyA("100").Build();
    const CashRun run = ByNumbers(list, 1, 1, false);
    ASSERT_EQ(run.message, L"");
    const size_t n = run.lines.size();
    EXPECT_EQ(run.lines[n - 6], LV("", "14:30"));
    EXPECT_EQ(run.lines[n - 7], SeparatorLine());
}
}  // namespace
