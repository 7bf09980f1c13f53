#pragma once
// What the two printer report layouts share: a visitor of the segment walk
// that keeps the totals, and the lookups both layouts print from.
// StartStopReport (printers that record sale start and end) and BasicReport
// (all others) supply the lines.
#include "daily_report_record.h"
#include "period_totals.h"
#include "printer_index.h"
#include "rate_set.h"
#include "segment_walk.h"
#include "slot_labels.h"
#include "tax_accumulator.h"

#include "core/fm_datetime.h"
#include "core/line_room.h"
#include "core/report_params.h"
#include "core/short_text.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

class PrinterReportBody : private PrinterSegmentVisitor {
public:
    PrinterReportBody(const PrinterIndex& index, ReportParams& state);
    virtual ~PrinterReportBody() = default;

    // The whole body of one segment, appended to lines.
    virtual void BuildReportBody(wxArrayString& lines) = 0;

protected:
    bool Has(uint32_t flag) const { return (flags_ & flag) != 0; }
    bool Detailed() const { return state_.Detailed(); }
    bool Settlement() const { return state_.settlement != 0; }
    TaxAccumulator& Accumulator() const { return *state_.accumulator; }

    // The walk over the segment, calling the layout for every record.
    void WalkSegment() { ::WalkSegment(index_, state_, rates_, *this); }
    virtual void OnDailyReport(const FMIndexEntry& e, const DailyReportRecord& d) = 0;
    // The array the layout writes its lines to during the walk.
    virtual wxArrayString& WalkLines() = 0;
    // e is null for the rates in force at the segment start.
    virtual void OnVatChange(const FMIndexEntry* e, const VatRateCode rates[kVatSlotCount]) = 0;
    // A RAM reset that no daily report of the segment takes into its section.
    virtual void OnLoneRamReset(int n) = 0;

    // The RAM resets between entry n and the daily report before it, oldest first.
    std::vector<int> ResetsBefore(int n) const;
    // The reset's decoded codes; a reset whose check byte fails prints codes 0
    // and the letter "?".
    RamResetRecord DecodeReset(const FMIndexEntry& e) const;
    // Mark of a reset from the mark tables: that of the daily report or reset before it.
    bool MarkedByTables(int n) const;
    // Mark of a reset from its companion record: a kind-4 record after it
    // before any further reset or daily report.
    bool MarkedByCompanion(int n) const;
    // Currency changes met walking back from entry e-1 to the daily report
    // before it, never looking at entry 0 (newest first).
    std::vector<int> CurrencyChangesBefore(int e) const;
    // Counts of electronic-journal media: all and damaged. basicFirstMedium
    // selects the basic layout's test for an open first medium.
    void CountEjMedia(bool basicFirstMedium, int& media, int& damaged) const;
    // The entry of the daily report numbered n, or -1.
    int DailyEntry(int n) const { return index_.DailyEntryByNumber(n); }

    wxString TaxNumber() const { return taxNumber_; }
    const FMDateTime& FiscalisationDate() const { return fiscalisationDate_; }
    bool ShowFiscalisationDate() const;
    // Header text of the device as report lines.
    wxArrayString DeviceHeaderLines() const;
    // The letters of the segment's exempt slots joined by ",", each followed
    // by "FV" for invoices.
    wxString ExemptLetters(bool invoices) const;

    static ShortText Amount(const uint8_t* value12);
    static ShortText Amount6(const uint8_t* value6);
    static ShortText Count(long n);
    static ShortText DateTime(const FMDateTime& d);
    static ShortText SaleTime(uint32_t seconds);
    static wxString Letter(int k);
    // prefix + slot letter + suffix (see SlotLabels).
    const wxString& SlotLabel(const wxString& prefix, int k, const wxString& suffix) {
        return slotLabels_.Get(prefix, k, suffix);
    }
    static bool IsTaxed(VatRateCode r) { return r != kVatExempt && r != kVatUnused; }

    const PrinterIndex& index_;
    const FM_SolvarEV& fm_;
    ReportParams& state_;
    const uint32_t flags_;
    const int workMode_;
    PeriodTotals totals_;
    RateSet rates_;
    uint8_t grandTotalAtCurrency_[12] = {};  // J: the total at the last currency change

private:
    void OnRates(const FMIndexEntry* e, const VatRateCode rates[kVatSlotCount],
                 const RateSet& inForce) final;
    void OnReset(const FMIndexEntry& e, const RateSet& inForce) final;
    void OnDaily(const FMIndexEntry& e, const DailyReportRecord& d, const RateSet& inForce) final;
    bool ResetStaysForLater(int n) const;

    SlotLabels slotLabels_;
    LineRoom room_;  // for the segment's daily reports

    wxString taxNumber_;
    FMDateTime fiscalisationDate_;
    // Earliest daily report and currency change dated on or before the segment
    // end, looking from each entry to the end of the index.
    std::vector<char> dailyAheadWithin_;
    std::vector<char> currencyAheadWithin_;
};
