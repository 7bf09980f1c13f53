#pragma once
// Runs a cash-register report over a record list with the clock pinned.
#include "support/record_list_builder.h"

#include "core/report_params.h"

#include <wx/arrstr.h>

#include <gtest/gtest.h>

struct CashRun {
    wxString message;
    wxArrayString lines;
    ReportParams params;
    // Index of the first line equal to text, or -1.
    int Find(const wxString& text) const;
    int FindPrefix(const wxString& prefix) const;
    int Count(const wxString& text) const;
};

class CashReportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    uint32_t flags = 0;
    wxString unique = L"ABC 12345678";
    wxString header;

    CashRun ByDates(const FiscalRecordList& list, const FMDateTime& from, const FMDateTime& to,
                    bool detailed);
    CashRun ByNumbers(const FiscalRecordList& list, int from, int to, bool detailed);
    CashRun Run(const FiscalRecordList& list, ReportParams params);
};

FMDateTime Day(int year, int month, int day);
// label and value as a 40-character report line
wxString LV(const char* label, const char* value);
