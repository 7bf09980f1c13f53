#pragma once
// One pass over a report segment of each memory kind, in memory order: it
// tells a visitor every rate change, RAM reset, currency change and daily
// report it meets, with the rates in force. The report bodies and the daily
// figures are all visitors of it, so what they add up agrees by construction.
#include "core/report_params.h"
#include "core/vat.h"
#include "daily_report_record.h"
#include "fm_kapra.h"
#include "printer_index.h"
#include "rate_set.h"

// Record is the memory's own handle of a record: FMIndexEntry or CashRecordRef.
template <typename Record>
class SegmentVisitor {
public:
    virtual ~SegmentVisitor() = default;
    // record is null for the rates in force where the segment starts; inForce
    // already holds rates.
    virtual void OnRates(const Record* record, const VatRateCode rates[kVatSlotCount],
                         const RateSet& inForce) {
        (void)record, (void)rates, (void)inForce;
    }
    virtual void OnReset(const Record& record, const RateSet& inForce) {
        (void)record, (void)inForce;
    }
    // The change of recording currency that ends the segment.
    virtual void OnCurrency(const Record& record) { (void)record; }
    // state.accumulator has taken the report when this is called.
    virtual void OnDaily(const Record& record, const DailyReportRecord& report,
                         const RateSet& inForce) {
        (void)record, (void)report, (void)inForce;
    }
};

using PrinterSegmentVisitor = SegmentVisitor<FMIndexEntry>;
using CashSegmentVisitor = SegmentVisitor<CashRecordRef>;

// The segment selected into state (first/last record, the rate record in force
// at its start). Rate changes and daily reports also go to state.accumulator
// when there is one. rates ends as the rates in force at the segment end.
void WalkSegment(const PrinterIndex& index, ReportParams& state, RateSet& rates,
                 PrinterSegmentVisitor& visitor);
void WalkSegment(const FM_Kapra& fm, ReportParams& state, RateSet& rates,
                 CashSegmentVisitor& visitor);
