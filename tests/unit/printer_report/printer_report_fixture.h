#pragma once
// Printer memories for the report tests, built with the image builder, and a
// report runner with the clock pinned.
#include "support/fm_image_builder.h"

#include "core/report_params.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

extern const VatRates kRates23;

// A memory with every kind of record the layouts print: unique number, NIP,
// currency, two rate records, four daily reports (sales on receipts and
// invoices, a cancelled receipt), two RAM resets (one before report 2, one
// after report 3), an EJ closure reported with report 3, digests, media and
// the read-only state.
FmImageBuilder RichMemory(uint32_t flags);  // A 23 %, B 8 %, C 5 %, D 0 %, G exempt, E F unused

// A daily report with sales per slot in grosz (slots A..G).
DailyReportRecord Day(std::vector<int64_t> sales, int receipts = 10, int64_t grandTotal = 0);

struct ReportRun {
    wxString message;
    wxArrayString lines;
    ReportParams params;
    std::vector<std::string> Utf8() const;
    // Index of the first line equal to text (or containing it), -1 if none.
    int Find(const wxString& text, bool contains = false, int from = 0) const;
    // The line after the label/value line with this label, as its value.
    wxString ValueOf(const wxString& label, int from = 0) const;
};

ReportRun RunByNumbers(const FmImageBuilder& b, int from, int to, bool detailed,
                       const wxString& header = wxString(), bool settlement = false);
ReportRun RunByDates(const FmImageBuilder& b, int fy, int fm, int fd, int ty, int tm, int td,
                     bool detailed);
ReportRun RunReport(const FmImageBuilder& b, ReportParams params);

wxString W8(const char* utf8);
