// Range selection: which entries make a segment, currency changes splitting a
// run, and the messages of an unusable request.
#include <gtest/gtest.h>

#include "fiscal/printer_report.h"
#include "printer_report_fixture.h"

#include "catalog/device_descriptor.h"
#include "fiscal/tax_accumulator.h"

namespace {

// Fiscalisation, rates, then five daily reports on consecutive days of March 2024.
FmImageBuilder FiveDays(uint32_t flags = 0) {
    // Fiscalisation is entry 0 and the rates are entry 1, so report n sits at entry n + 1 and is
    // dated March 1 + n. Report 3 is entry 4, written on March 4.
    FmImageBuilder b(0x80000, flags);
    b.Fiscalisation(FmSeconds(2024, 3, 1, 8), "1234567890");
    b.VatRatesRecord(FmSeconds(2024, 3, 1, 9), kRates23);
    for (int n = 1; n <= 5; ++n)
        b.Daily(FmSeconds(2024, 3, 1 + n, 21), static_cast<uint16_t>(n), Day({12300 * n}));
    return b;
}

// SelectSegment works on both sets of parameters: state describes the segment it found, while
// params moves on to what is left of the request. Both start as copies of the same request.
struct Selected {
    int status;
    ReportParams params, state;
    wxString message;
};

Selected Select(const FmImageBuilder& b, ReportParams params) {
    const FM_SolvarEV fm(b.bytes().data(), b.bytes().size(), b.flags());
    const PrinterIndex index(fm);
    TaxAccumulator acc;
    Selected s;
    s.params = params;
    s.state = params;
    s.state.accumulator = &acc;
    s.status = SelectSegment(index, s.params, s.state, s.message);
    // The accumulator lives on this function's stack; clearing the pointer keeps the returned
    // state from referring to it.
    s.state.accumulator = nullptr;
    return s;
}

TEST(PrinterSegments, ByNumbersOneSegment) {
    ReportParams p;
    p.numberFrom = 1;
    p.numberTo = 3;
    const Selected s = Select(FiveDays(), p);
    ASSERT_EQ(0, s.status);
    EXPECT_EQ(1, s.state.segmentFound);
    EXPECT_EQ(1, s.state.vatRecordIndex);
    EXPECT_EQ(2, s.state.firstRecordIndex);  // report 1
    EXPECT_EQ(4, s.state.lastRecordIndex);   // report 3
    // -1 says that the request is used up, so a caller has no further segment to select.
    EXPECT_EQ(-1, s.state.nextSegmentIndex);
    // The end of the period is taken from the last report in the segment, here report 3.
    EXPECT_EQ(FmSeconds(2024, 3, 4, 21), s.state.dateTo.seconds);

    const ReportRun run = RunByNumbers(FiveDays(FLAG_DATA_STARTSTOP), 1, 3, true);
    EXPECT_TRUE(run.message.empty());
    EXPECT_EQ(W8("FISKALNY RAPORT OKRESOWY"), run.params.documentTitle);
    int reports = 0;
    // StartsWith gives a bool, so the sum counts the daily report headings.
    for (const wxString& l : run.lines) reports += l.StartsWith(W8("RAPORT DOBOWY"));
    EXPECT_EQ(3, reports);
}

TEST(PrinterSegments, CurrencyChangeSplitsTheRun) {
    // Entries: 0 fiscalisation, 1 currency, 2 rates, 3 to 5 reports 1 to 3, 6 the change to eur, 7
    // and 8 reports 4 and 5. A request for reports 2 to 4 therefore splits into entries 4 to 5 and
    // a second segment that resumes at entry 6.
    FmImageBuilder b(0x80000, FLAG_ID_SET2 | FLAG_DATA_STARTSTOP);
    b.Fiscalisation(FmSeconds(2024, 3, 1, 8), "1234567890");
    b.Currency(FmSeconds(2024, 3, 1, 8, 30), "pln");
    b.VatRatesRecord(FmSeconds(2024, 3, 1, 9), kRates23);
    b.Daily(FmSeconds(2024, 3, 2, 21), 1, Day({12300}, 1, 12300));
    b.Daily(FmSeconds(2024, 3, 3, 21), 2, Day({12300}, 1, 24600));
    b.Daily(FmSeconds(2024, 3, 4, 21), 3, Day({12300}, 1, 36900));
    b.Currency(FmSeconds(2024, 3, 5, 7), "eur");
    // The device's grand total runs on across the change.
    b.Daily(FmSeconds(2024, 3, 5, 21), 4, Day({100}, 1, 37000));
    b.Daily(FmSeconds(2024, 3, 6, 21), 5, Day({100}, 1, 37100));

    ReportParams p;
    p.numberFrom = 2;
    p.numberTo = 4;
    const Selected first = Select(b, p);
    ASSERT_EQ(0, first.status);
    EXPECT_EQ(4, first.state.firstRecordIndex);
    EXPECT_EQ(5, first.state.lastRecordIndex);  // report 3, the daily report before the change
    EXPECT_EQ(6, first.state.nextSegmentIndex);
    // The request now starts at report 4 for the next pass, while the segment in state was cut off
    // at report 3.
    EXPECT_EQ(4, first.params.numberFrom);
    EXPECT_EQ(3, first.state.numberTo);

    const ReportRun run = RunByNumbers(b, 2, 4, true);
    EXPECT_TRUE(run.message.empty());
    EXPECT_EQ(4, run.params.numberFrom);
    // The heading of the second body serves as the starting point of the lookups below; without it
    // they would find the PLN body's lines first.
    const int second = run.Find(W8("Od raportu 4"), true);
    ASSERT_GT(second, 0) << "a second body for report 4";
    EXPECT_EQ(W8("PLN"), run.ValueOf(W8("WALUTA EWIDENCYJNA")));
    EXPECT_EQ(W8("EUR"), run.ValueOf(W8("WALUTA EWIDENCYJNA"), second));
    // The accumulator restarted at the change: report 4's cumulative tax is its own.
    EXPECT_EQ(W8("0,19"), run.ValueOf(W8("KWOTA PTU A"), run.Find(W8("TOTALIZERY NARASTAJĄCE"), true, second)));
    // Report 4 alone sold 1,00 gross, which at 23 % holds 1,00 × 23 / 123 = 0,187 of tax, printed
    // as 0,19. Anything carried over from the first segment would add 23,00 of tax for each report
    // of 123,00.
    EXPECT_EQ(W8("1,00"), run.ValueOf(W8("ŁĄCZNA NALEŻNOŚĆ"), run.Find(W8("TOTALIZERY NARASTAJĄCE"), true, second)));
}

TEST(PrinterSegments, ByDatesTakesEarlierRatesAndStartsFromEntryThree) {
    // Rates at entry 1, before the first entry a by-dates run can start with.
    FmImageBuilder b(0x80000, 0);
    b.Fiscalisation(FmSeconds(2024, 3, 1, 8), "1234567890");
    b.VatRatesRecord(FmSeconds(2024, 3, 1, 9), kRates23);
    // This is entry 2, one before the earliest start of a by-dates run, so report 1 stays out
    // although its date lies in the period. Report 2 at entry 3 is both first and last.
    b.Daily(FmSeconds(2024, 3, 2, 21), 1, Day({12300}));
    b.Daily(FmSeconds(2024, 3, 3, 21), 2, Day({12300}));
    ReportParams p;
    p.rangeKind = ReportParams::kByDates;
    // Months count from 0 here: 0 is January, and 11 below is December.
    p.dateFrom = FMDateTime(2024, 0, 1, 0, 0, 0);
    p.dateTo = FMDateTime(2024, 11, 31, 23, 59, 59);
    const Selected s = Select(b, p);
    ASSERT_EQ(0, s.status);
    EXPECT_EQ(1, s.state.vatRecordIndex);
    EXPECT_EQ(3, s.state.firstRecordIndex);
    EXPECT_EQ(2, s.state.numberFrom);
    EXPECT_EQ(2, s.state.numberTo);
}

TEST(PrinterSegments, ByDatesRateChangeWithoutEarlierRates) {
    FmImageBuilder b(0x80000, 0);
    b.Fiscalisation(FmSeconds(2024, 3, 1, 8), "1234567890");
    b.Daily(FmSeconds(2024, 3, 2, 21), 1, Day({12300}));
    b.Daily(FmSeconds(2024, 3, 3, 21), 2, Day({12300}));
    // The one rate record is entry 3. The entries before it are a fiscalisation and two daily
    // reports, so a search backwards for the rates in force before this change finds none.
    b.VatRatesRecord(FmSeconds(2024, 3, 4, 9), kRates23);
    b.Daily(FmSeconds(2024, 3, 5, 21), 3, Day({12300}));
    ReportParams p;
    p.rangeKind = ReportParams::kByDates;
    p.dateFrom = FMDateTime(2024, 2, 3, 0, 0, 0);
    p.dateTo = FMDateTime(2024, 2, 31, 23, 59, 59);
    const Selected s = Select(b, p);
    // The selection itself names the missing rates; the full report below replaces that text with
    // the general one.
    EXPECT_EQ(-1, s.status);
    EXPECT_EQ(W8("Błąd pamięci fiskalnej, brak rekordu stawek VAT"), s.message);
    // A failure of the first segment reports that nothing was found.
    EXPECT_EQ(W8("Brak danych w podanym okresie."),
              RunByDates(b, 2024, 3, 3, 2024, 3, 31, true).message);
}

TEST(PrinterSegments, NothingToReport) {
    // The requested report exists, but without a rate record no segment can be formed, whether the
    // range is given by number or by date.
    FmImageBuilder noRates(0x80000, 0);
    noRates.Daily(FmSeconds(2024, 3, 2, 21), 1, Day({12300}));
    const wxString nothing = W8("Brak danych w podanym okresie.");
    EXPECT_EQ(nothing, RunByNumbers(noRates, 1, 1, true).message);
    EXPECT_EQ(nothing, RunByDates(noRates, 2024, 1, 1, 2024, 12, 31, false).message);
    // Beyond the memory, and a range without daily reports.
    EXPECT_EQ(nothing, RunByNumbers(FiveDays(), 9, 12, true).message);
    // The dates are valid but lie a year after the last report of March 2024.
    EXPECT_EQ(nothing, RunByDates(FiveDays(), 2025, 1, 1, 2025, 2, 1, true).message);

    // An image that fails its checks is never read.
    std::vector<uint8_t> garbage(0x80000, 0x5A);
    const FM_SolvarEV fm(garbage.data(), garbage.size(), 0);
    wxArrayString lines;
    ReportParams p;
    p.numberFrom = 1;
    p.numberTo = 1;
    EXPECT_EQ(nothing, BuildPeriodicReport(fm, lines, p));
    // The refusal comes before any line is printed, so a caller gets the message alone and no
    // half-finished report.
    EXPECT_TRUE(lines.empty());
}

}  // namespace
