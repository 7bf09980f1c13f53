/*
 * Runs periodic reports for the cash-report tests and searches their lines. A test sets the
 * fixture's flags, unique and header first, then calls ByDates or ByNumbers, which fill the
 * parameters and pass them to Run. SetUp fixes the report clock, so printed dates and times are
 * constant.
 */
#include "cash_report_fixture.h"

#include "core/report_clock.h"
#include "core/report_lines.h"
#include "fiscal/cash_report.h"

int CashRun::Find(const wxString& text) const {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text) return static_cast<int>(i);
    return -1;
}

int CashRun::FindPrefix(const wxString& prefix) const {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].StartsWith(prefix)) return static_cast<int>(i);
    return -1;
}

int CashRun::Count(const wxString& text) const {
    int n = 0;
    for (const wxString& l : lines) n += l == text;
    return n;
}

void CashReportTest::SetUp() {
    // Months count from 0, so 11 is December and reports print 2026-12-15 and 14:30.
    const FMDateTime now(2026, 11, 15, 14, 30, 0);
    SetReportNow(&now);
}

// GoogleTest calls this after a failed assertion too, so the clock setting is handed back in
// either case.
void CashReportTest::TearDown() { SetReportNow(nullptr); }

CashRun CashReportTest::ByDates(const FiscalRecordList& list, const FMDateTime& from,
                                const FMDateTime& to, bool detailed) {
    ReportParams p;
    p.rangeKind = ReportParams::kByDates;
    p.dateFrom = from;
    p.dateTo = to;
    p.options = detailed ? ReportParams::kOptionDetailed : 0;
    return Run(list, p);
}

CashRun CashReportTest::ByNumbers(const FiscalRecordList& list, int from, int to, bool detailed) {
    ReportParams p;
    p.rangeKind = ReportParams::kByNumbers;
    p.numberFrom = from;
    p.numberTo = to;
    p.options = detailed ? ReportParams::kOptionDetailed : 0;
    return Run(list, p);
}

CashRun CashReportTest::Run(const FiscalRecordList& list, ReportParams params) {
    CashRun run;
    params.headerText = header;
    const FM_Kapra fm(list, flags, unique);
    run.message = BuildPeriodicReport(fm, run.lines, params);
    // Copied after the report has run, because tests read the documentTitle it leaves in params.
    run.params = params;
    return run;
}

// Midnight also serves as an end date: a report closed at 21:00 on that day is still in range.
FMDateTime Day(int year, int month, int day) { return FMDateTime(year, month - 1, day, 0, 0, 0); }

wxString LV(const char* label, const char* value) {
    return LabelValue(wxString::FromUTF8(label), wxString::FromUTF8(value), ReportLineWidth);
}
