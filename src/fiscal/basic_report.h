#pragma once
// Report body for printers that do not record sale start and end. Lines go
// straight into the report; each daily report's item count is taken from
// the lines written since the one before.
#include "printer_report_body.h"

#include "core/repeated_lines.h"

class BasicReport : public PrinterReportBody {
public:
    using PrinterReportBody::PrinterReportBody;
    void BuildReportBody(wxArrayString& lines) override;

private:
    wxArrayString& WalkLines() override { return *lines_; }
    void OnDailyReport(const FMIndexEntry& e, const DailyReportRecord& d) override;
    void OnVatChange(const FMIndexEntry* e, const VatRateCode rates[kVatSlotCount]) override;
    void OnLoneRamReset(int n) override;

    void AddReportHeader();
    void AddDailyReportSection(const DailyReportRecord& d, const FMIndexEntry& e,
                               const wxArrayString& resets);
    void AddCumulativeTotals();
    void AddDailyFees(const DailyReportRecord& d);
    void AddRamResetEntry(wxArrayString& out, int n);
    void AddEjClosures(int reportNumber);
    void AddSummaryTitle();
    void AddTotals();
    void AddEjMedia();
    void AddReadOnlyState();
    void AddReportFooter();

    void Line(const wxString& label, const wxString& value);
    void Line(const wxString& label, const ShortText& value);
    void Separator();
    void Centred(const wxString& text);

    wxArrayString* lines_ = nullptr;
    RepeatedLines totalsLines_;
    // Where the lines that the next daily report counts begin: after the
    // header, then after each daily report.
    size_t countFrom_ = 0;
};
