#pragma once
// The daily reports of a report range as figures per VAT slot, for handing
// over as data: the same segments, rates in force and tax as the detailed
// report, and per currency segment the totals of the summary report.
#include "fm_kapra.h"
#include "fm_solvar_ev.h"

#include "core/bcd.h"
#include "core/fm_datetime.h"
#include "core/report_params.h"
#include "core/vat.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

// Gross, net and tax of one slot (receipts or invoices); net + tax = gross.
struct SlotFigures {
    Bcd12 gross = {};
    Bcd12 net = {};
    Bcd12 tax = {};
};

struct DailyFigures {
    int32_t number = 0;  // as the detailed report prints it
    FMDateTime date;
    wxString currency;
    VatRateCode rates[kVatSlotCount];  // in force for this report
    SlotFigures receipts[kVatSlotCount];
    SlotFigures invoices[kVatSlotCount];  // all zero without invoice sales
    Bcd12 grossTotal = {};                // every slot, receipts and invoices
    Bcd12 taxTotal = {};
    uint32_t receiptCount = 0;
    uint32_t cancelledReceiptCount = 0;
    Bcd12 cancelledAmount = {};
    uint32_t invoiceCount = 0;
};

// One currency segment's totals as the summary report adds them up.
struct SegmentTotals {
    wxString currency;
    int32_t numberFrom = -1;
    int32_t numberTo = -1;
    FMDateTime dateFrom;
    FMDateTime dateTo;
    uint32_t activeMask = 0;  // slots with a taxed rate in the segment
    uint32_t exemptMask = 0;
    SlotFigures receipts[kVatSlotCount];  // taxed sales of the active slots
    SlotFigures invoices[kVatSlotCount];
    Bcd12 exemptGross = {};
    Bcd12 invoiceExemptGross = {};
    Bcd12 grossTotal = {};
    Bcd12 taxTotal = {};
    int32_t receiptCount = 0;
    int32_t cancelledReceiptCount = 0;
    Bcd12 cancelledAmount = {};
    int32_t invoiceCount = 0;
};

struct DailyExport {
    bool invoices = false;                // the device keeps invoice sales
    std::vector<DailyFigures> days;       // memory order
    std::vector<SegmentTotals> segments;  // report order
};

// Empty on success; otherwise the message the report would give for the same
// request ("Brak danych w podanym okresie.", ...). params changes as in a
// report run.
wxString CollectDailyFigures(const FM_SolvarEV& fm, ReportParams& params, DailyExport& out);
wxString CollectDailyFigures(const FM_Kapra& fm, ReportParams& params, DailyExport& out);
