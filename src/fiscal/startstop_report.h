#pragma once
// Report body for printers whose daily reports record the first and last sale
// of the day (FLAG_DATA_STARTSTOP). Built in sections whose counters give the
// item count of each daily report.
#include "printer_report_body.h"

#include "core/report_section.h"

class StartStopReport : public PrinterReportBody {
public:
    using PrinterReportBody::PrinterReportBody;
    void BuildReportBody(wxArrayString& lines) override;

private:
    wxArrayString& WalkLines() override { return body_.lines; }
    void OnDailyReport(const FMIndexEntry& e, const DailyReportRecord& d) override;
    void OnVatChange(const FMIndexEntry* e, const VatRateCode rates[kVatSlotCount]) override;
    void OnLoneRamReset(int n) override;

    void AddReportHeader(ReportSection& section);
    void AddDailyReportSection(ReportSection& section, const DailyReportRecord& d,
                               const FMIndexEntry& e, const ReportSection& resets, int resetCount);
    void AddRamResetEntry(ReportSection& section, int n);
    void AddEjClosures(ReportSection& section, int reportNumber);
    void AddSummaryTitle(ReportSection& section);
    void AddTotals(ReportSection& section);
    void AddEjMedia(ReportSection& section);
    void AddReadOnlyState(ReportSection& section);
    void AddReportFooter(ReportSection& section);

    ReportSection body_;
    RepeatedLines totalsLines_;
    bool firstReport_ = false;
};
