#pragma once
// The body of one segment of a cash register's periodic report: header, rate
// table, daily-report sections (detailed), the period totals and the footer.
#include "fm_kapra.h"
#include "period_totals.h"
#include "rate_set.h"
#include "segment_walk.h"
#include "slot_labels.h"

#include "core/line_room.h"
#include "core/repeated_lines.h"
#include "core/report_params.h"
#include "core/short_text.h"

#include <wx/arrstr.h>

class CashReportBody : private CashSegmentVisitor {
public:
    // state is the selected segment; its accumulator already holds every daily
    // report before the segment.
    CashReportBody(const FM_Kapra& fm, ReportParams& state, wxArrayString& lines);

    void AddSegmentReport();

    // Pieces of the body, public for tests.
    void AddReportHeader();
    void AddDailyReportSection(const DailyReportRecord& record, const wxArrayString& ramLines,
                               const CashRecordRef& ref, const RateSet& rates);
    static void AddRamResetLines(wxArrayString& out, const CashRecordRef& ref, bool marked,
                                 const wxString& letters);
    void AddSummaryHeader();
    void AddReportFooter();
    static void AddToPeriodTotals(PeriodTotals& totals, const DailyReportRecord& record,
                                  const RateSet& rates);

    // The RAM reset at i is followed by a kind-8 record before any RAM reset or
    // daily report.
    bool IsMarkedRamReset(int i) const;

private:
    void OnRates(const CashRecordRef* r, const VatRateCode rates[kVatSlotCount],
                 const RateSet& inForce) override;
    void OnReset(const CashRecordRef& r, const RateSet& inForce) override;
    void OnDaily(const CashRecordRef& r, const DailyReportRecord& record,
                 const RateSet& inForce) override;
    bool Detailed() const { return state_.Detailed(); }
    bool Has(uint32_t flag) const { return (fm_.Flags() & flag) != 0; }
    void Line(const wxString& label, const wxString& value);
    void Line(const wxString& label, const ShortText& value);
    void Centred(const wxString& text);
    void Separator();
    // The lines of one RAM-reset record, into out.
    void AddRamReset(wxArrayString& out, int i) const;
    // A daily report or currency change after i dated not after the segment end.
    bool ListedLater(int i) const;
    void AddCumulativeCounters();
    void AddCurrencyChangesBefore(int i);
    void AddTotals(const PeriodTotals& totals, const RateSet& rates);

    const FM_Kapra& fm_;
    ReportParams& state_;
    wxArrayString& lines_;
    PeriodTotals totals_;
    RateSet rateSet_;
    SlotLabels slotLabels_;
    RepeatedLines totalsLines_;
    LineRoom room_;  // for the segment's daily reports
    // Where the lines that the next daily report counts begin: after the
    // header, then after each daily report.
    size_t countFrom_ = 0;
};
