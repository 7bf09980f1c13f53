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
    SlotFigures fees[kVatSlotCount];  // pharmacy fees taxed by rate; zero without
    uint32_t ticketCount = 0;         // zero where the device keeps no tickets
    uint32_t foreignTicketCount = 0;
    uint32_t cancelledTicketCount = 0;
    size_t segment = 0;  // its currency segment in DailyExport::segments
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
    VatRateCode rates[kVatSlotCount] = {kVatUnused, kVatUnused, kVatUnused, kVatUnused,
                                        kVatUnused, kVatUnused, kVatUnused};  // at its end
    uint32_t changedMask = 0;          // slots whose rate changed in the segment
};

struct DailyExport {
    bool invoices = false;                // the device keeps invoice sales
    bool fees = false;                    // pharmacy fees taxed by rate
    bool tickets = false;                 // tickets and foreign tickets
    bool cancelledTickets = false;        // cancelled parking tickets
    wxString taxNumber;                   // as the report header prints it
    std::vector<DailyFigures> days;       // memory order
    std::vector<SegmentTotals> segments;  // report order
};

// Empty on success; otherwise the message the report would give for the same
// request ("Brak danych w podanym okresie.", ...). params changes as in a
// report run.
wxString CollectDailyFigures(const FM_SolvarEV& fm, ReportParams& params, DailyExport& out);
wxString CollectDailyFigures(const FM_Kapra& fm, ReportParams& params, DailyExport& out);
