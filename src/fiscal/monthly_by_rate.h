#pragma once
// The daily figures pivoted from slots to rates: what the monthly VAT return
// asks for. A rate's row adds up, over the daily reports of a period, the
// slot figures that carried that rate on each day (the rate in force that
// day), so slots of one rate merge and a slot whose rate changed splits.
// Built from the daily figures alone, a month's rows are the sum of its days.
#include "daily_figures.h"

#include <wx/string.h>

#include <vector>

struct RateRow {
    VatRateCode rate = kVatUnused;
    SlotFigures receipts;
    SlotFigures invoices;
};

// A calendar month (or a whole range) in one recording currency.
struct RatePeriod {
    int year = 0;    // full year; 0 for a whole range
    int month0 = 0;  // 0 = January
    wxString currency;
    int32_t numberFrom = -1;  // first and last daily report; -1 in a sum of devices
    int32_t numberTo = -1;
    FMDateTime dateFrom;
    FMDateTime dateTo;
    std::vector<RateRow> rates;  // highest rate first, exempt last

    wxString MonthText() const;  // "2024-03"
};

// One period per calendar month and currency, in the order the days come.
std::vector<RatePeriod> MonthsByRate(const std::vector<DailyFigures>& days);
// One period per currency over the days of one currency segment.
std::vector<RatePeriod> SegmentByRate(const DailyExport& data, size_t segment);
// The devices' months added up per month, currency and rate.
std::vector<RatePeriod> SumDevices(const std::vector<std::vector<RatePeriod>>& devices);
