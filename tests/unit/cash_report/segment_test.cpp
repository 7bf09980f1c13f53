// Range selection: segments by numbers and by dates, currency changes, and
// the runs that find nothing.
#include "cash_report_fixture.h"

#include "fiscal/cash_report.h"
#include "fiscal/tax_accumulator.h"

namespace {
using B = RecordListBuilder;

// VAT record, then daily reports 1..5 on consecutive days, A = 1,00 each.
FiscalRecordList FiveReports() {
    B b;
    // The three setup records take indexes 0 to 2, so daily report n sits at index n + 2. The
    // index assertions in the tests below rely on this.
    b.At(2024, 1, 1, 8, 0).Fiscalisation(L"F").VatRates({0x2300}).Currency(L"PLN");
    for (int d = 1; d <= 5; ++d) b.At(2024, 1, d, 20, 0).DailyA("100");
    return b.Build();
}

// Reports 1-3 in PLN, a change to EUR, reports 4-5.
FiscalRecordList CurrencyChangeAfterThree() {
    B b;
    b.At(2024, 1, 1, 8, 0).Fiscalisation(L"F").VatRates({0x2300}).Currency(L"pln");
    for (int d = 1; d <= 3; ++d) b.At(2024, 1, d, 20, 0).DailyA("100");
    // The change record takes index 6, which puts reports 4 and 5 at indexes 7 and 8. The codes
    // are in lower case here, while the tests expect upper case in the selected state and the
    // printed lines.
    b.At(2024, 1, 4, 8, 0).Currency(L"eur");
    for (int d = 4; d <= 5; ++d) b.At(2024, 1, d, 20, 0).DailyA("100");
    return b.Build();
}

using CashSegmentTest = CashReportTest;

TEST_F(CashSegmentTest, ByNumbersOneSegment) {
    const FiscalRecordList list = FiveReports();
    const FM_Kapra fm(list, 0, L"");
    ReportParams params;
    params.numberFrom = 1;
    params.numberTo = 3;
    // params holds the range still to be reported and state receives what was found. The state
    // needs its accumulator before the call, and the accumulator has to outlive its use.
    ReportParams state = params;
    TaxAccumulator acc;
    state.accumulator = &acc;
    wxString message;
    ASSERT_EQ(SelectSegment(fm, params, state, message), 0);
    EXPECT_EQ(state.segmentFound, 1);
    EXPECT_EQ(state.firstRecordIndex, 3);
    EXPECT_EQ(state.lastRecordIndex, 5);
    EXPECT_EQ(state.vatRecordIndex, 1);
    // -1 means that no further segment follows; after a currency change this holds the index of
    // the change record.
    EXPECT_EQ(state.nextSegmentIndex, -1);
    EXPECT_EQ(state.currencyText, L"PLN");
    EXPECT_EQ(state.dateFrom, list[3].DATE);
    EXPECT_EQ(state.dateTo, list[5].DATE);

    const CashRun run = ByNumbers(list, 1, 3, false);
    EXPECT_EQ(run.message, L"");
    EXPECT_NE(run.Find(LV("Od raportu:", "1")), -1);
    EXPECT_NE(run.Find(LV("Do raportu:", "3")), -1);
    EXPECT_NE(run.Find(LV("ILOŚĆ PARAGONÓW", "3")), -1);
}

// One requested range, 2 to 4, crosses the currency record and comes out as two selections. The
// same params and state go into both calls, because the first call moves the start of the range on
// for the second.
TEST_F(CashSegmentTest, ByNumbersCurrencyChangeStartsASecondSegment) {
    const FiscalRecordList list = CurrencyChangeAfterThree();
    const FM_Kapra fm(list, 0, L"");
    ReportParams params;
    params.numberFrom = 2;
    params.numberTo = 4;
    ReportParams state = params;
    TaxAccumulator first;
    state.accumulator = &first;
    wxString message;
    ASSERT_EQ(SelectSegment(fm, params, state, message), 0);
    EXPECT_EQ(state.firstRecordIndex, 4);
    EXPECT_EQ(state.lastRecordIndex, 6);  // the currency record
    EXPECT_EQ(state.nextSegmentIndex, 6);
    // The segment ends at the change, so the upper number drops from the requested 4 to 3, the
    // last report in PLN.
    EXPECT_EQ(state.numberTo, 3);
    EXPECT_EQ(params.numberFrom, 4);

    // A new accumulator shows that the second selection rebuilds the counters from the earlier
    // reports and does not depend on what the first one gathered. Tax contained in 1,00 at 23 % is
    // 1,00 x 23 / 123 = 0,19 after rounding.
    TaxAccumulator second;
    state.accumulator = &second;
    ASSERT_EQ(SelectSegment(fm, params, state, message), 0);
    EXPECT_EQ(state.firstRecordIndex, 7);
    EXPECT_EQ(state.currencyText, L"EUR");
    EXPECT_EQ(BcdText(second.receiptTax[0].sum, 2, 12), L"0,57");  // 3 x 0,19 before report 4

    const CashRun run = ByNumbers(list, 2, 4, true);
    EXPECT_EQ(run.message, L"");
    EXPECT_EQ(run.params.numberFrom, 4);
    EXPECT_EQ(run.Count(LV("Od raportu:", "2")), 2);  // header and summary of segment 1
    EXPECT_EQ(run.Count(LV("Do raportu:", "3")), 2);
    EXPECT_EQ(run.Count(LV("Od raportu:", "4")), 2);
    EXPECT_NE(run.Find(LV("ROZPOCZĘTO PROWADZENIE EWIDENCJI", "EUR")), -1);
    EXPECT_EQ(run.Count(LV("EWIDENCJA", "PLN")), 3);  // reports 2, 3 and the totals
    // Report 4 and the totals of the second segment; report 5 lies outside the range.
    EXPECT_EQ(run.Count(LV("EWIDENCJA", "EUR")), 2);
}

TEST_F(CashSegmentTest, ByDatesStartsAtTheFirstRecordFromPositionThree) {
    const FiscalRecordList list = FiveReports();
    const FM_Kapra fm(list, 0, L"");
    ReportParams params;
    params.rangeKind = ReportParams::kByDates;
    // The range opens before the first record, and the setup records of 1 January fall inside it
    // as well. The segment still begins at index 3, the first daily report.
    params.dateFrom = Day(2023, 12, 1);
    params.dateTo = Day(2024, 1, 2);
    // Report 2 is stamped 20:00 on 2 January, so the bound has to cover that whole day to take it
    // in.
    params.dateTo.EndOfDay();
    ReportParams state = params;
    TaxAccumulator acc;
    state.accumulator = &acc;
    wxString message;
    ASSERT_EQ(SelectSegment(fm, params, state, message), 0);
    EXPECT_EQ(state.firstRecordIndex, 3);
    EXPECT_EQ(state.lastRecordIndex, 4);
    // In a selection by dates the report numbers are results: they come from the records found,
    // here indexes 3 and 4.
    EXPECT_EQ(state.numberFrom, 1);
    EXPECT_EQ(state.numberTo, 2);
    EXPECT_EQ(state.dateFrom, list[3].DATE);

    const CashRun run = ByDates(list, Day(2024, 1, 2), Day(2024, 1, 3), false);
    EXPECT_EQ(run.message, L"");
    EXPECT_NE(run.Find(LV("Od:", "2024-01-02")), -1);
    EXPECT_NE(run.Find(LV("Od raportu:", "2")), -1);
    EXPECT_NE(run.Find(LV("Do raportu:", "3")), -1);
    EXPECT_EQ(run.params.dateFrom.FormatTime(), L"00:00:00");
    EXPECT_EQ(run.params.dateTo.FormatTime(), L"23:59:59");
}

TEST_F(CashSegmentTest, ByDatesCurrencyChangeSplitsTheReport) {
    // The EUR record of 4 January, 08:00 lies between reports 3 and 4. Each segment gets a total
    // of its own, 2 x 1,00, and amounts in different currencies are not added up to 4,00.
    const CashRun run = ByDates(CurrencyChangeAfterThree(), Day(2024, 1, 2), Day(2024, 1, 5), false);
    EXPECT_EQ(run.message, L"");
    EXPECT_EQ(run.Count(LV("ŁĄCZNA NALEŻNOŚĆ", "2,00")), 2);  // reports 2-3, then 4-5
    EXPECT_NE(run.Find(LV("EWIDENCJA", "PLN")), -1);
    EXPECT_NE(run.Find(LV("EWIDENCJA", "EUR")), -1);
}

TEST_F(CashSegmentTest, NothingToReport) {
    // Daily reports alone, with no VAT or currency record before them. Four of them are needed to
    // put a report at index 3, where the search by dates begins, so the empty result does not come
    // from a list that is too short.
    const FiscalRecordList noRates = B().DailyA("100").DailyA("100").DailyA("100").DailyA("1").Build();
    const FiscalRecordList five = FiveReports();
    const wxString nothing = wxString::FromUTF8("Brak danych w podanym okresie.");
    EXPECT_EQ(ByNumbers(noRates, 1, 2, true).message, nothing);
    EXPECT_EQ(ByDates(noRates, Day(2020, 1, 1), Day(2030, 1, 1), false).message, nothing);
    EXPECT_EQ(ByNumbers(five, 6, 9, true).message, nothing);
    EXPECT_EQ(ByDates(five, Day(2025, 1, 1), Day(2025, 2, 1), true).message, nothing);
    EXPECT_EQ(ByNumbers(B().Build(), 1, 1, true).message, nothing);
    // A run that finds nothing leaves no printed lines and no document title, just the message.
    const CashRun none = ByNumbers(five, 6, 9, true);
    EXPECT_TRUE(none.lines.empty());
    EXPECT_EQ(none.params.documentTitle, L"");
}

TEST_F(CashSegmentTest, RateChangeWithoutEarlierRatesFailsTheSelection) {
    B b;
    // Fiscalisation, currency and Kind8 fill indexes 0 to 2, so the first daily report stands at
    // index 3 with no VAT record before it. The rates come at index 4, too late for that report.
    b.At(2024, 1, 1, 8, 0).Fiscalisation(L"F").Currency(L"PLN").Kind8();
    b.At(2024, 1, 2, 20, 0).DailyA("100").VatRates({0x2300}).DailyA("100");
    const FiscalRecordList list = b.Build();
    const FM_Kapra fm(list, 0, L"");
    ReportParams params;
    params.rangeKind = ReportParams::kByDates;
    params.dateFrom = Day(2024, 1, 1);
    params.dateTo = Day(2024, 1, 3);
    ReportParams state = params;
    TaxAccumulator acc;
    state.accumulator = &acc;
    wxString message;
    // Failure is told by -1 and a message, where a successful selection returns 0.
    EXPECT_EQ(SelectSegment(fm, params, state, message), -1);
    EXPECT_EQ(message, wxString::FromUTF8("Błąd pamięci fiskalnej, brak rekordu stawek VAT"));
    // The run drops the message of a first segment.
    EXPECT_EQ(ByDates(list, Day(2024, 1, 1), Day(2024, 1, 3), true).message,
              wxString::FromUTF8("Brak danych w podanym okresie."));
}

TEST_F(CashSegmentTest, ReportsBeforeTheRangeFillTheCumulativeCounters) {
    // Only report 4 is printed, yet reports 1 to 3 are added up first: 3 x 0,19 = 0,57, and its
    // own 0,19 brings the counter to 0,76.
    const CashRun run = ByNumbers(FiveReports(), 4, 4, true);
    // reports 1..4 at 23 %: 4 x 0,19
    EXPECT_NE(run.Find(LV("KWOTA PTU A ", "0,76")), -1);
    EXPECT_NE(run.Find(LV("KWOTA PTU A ", "0,19")), -1);  // the report's own tax
}
}  // namespace
