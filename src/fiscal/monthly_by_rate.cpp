/*
 * Folds daily figures into periods that hold one row per VAT rate. MonthsByRate and SegmentByRate
 * find a day's period with PeriodOf and pass it to AddDay, which adds the day's slots to the rows
 * RowOf finds or creates. SumDevices merges finished periods of several devices in a similar way.
 * Each ends by sorting the rates, since rows appear in the order they were met.
 */
#include "monthly_by_rate.h"

#include <algorithm>
#include <cstring>

namespace {

void Add(SlotFigures& to, const SlotFigures& from) {
    bcd_add(to.gross, from.gross, 12);
    bcd_add(to.net, from.net, 12);
    bcd_add(to.tax, from.tax, 12);
}

// The reference points into the rates vector, so a later call that adds a row can make it invalid;
// callers finish with it first.
RateRow& RowOf(RatePeriod& period, VatRateCode rate) {
    for (RateRow& r : period.rates)
        if (r.rate == rate) return r;
    period.rates.emplace_back();
    period.rates.back().rate = rate;
    return period.rates.back();
}

// Highest rate first, 0 % after the taxed ones, exempt last.
void SortRates(RatePeriod& period) {
    // Exempt is mapped to -1 so that it falls below 0 % in the descending sort.
    const auto order = [](VatRateCode r) { return r == kVatExempt ? -1 : static_cast<int>(r); };
    std::stable_sort(
        period.rates.begin(), period.rates.end(),
        [&](const RateRow& a, const RateRow& b) { return order(a.rate) > order(b.rate); });
}

void AddDay(RatePeriod& period, const DailyFigures& day) {
    // A negative number marks a period without days. The last day added sets the end, so days must
    // come in order.
    if (period.numberFrom < 0) {
        period.numberFrom = day.number;
        period.dateFrom = day.date;
    }
    period.numberTo = day.number;
    period.dateTo = day.date;
    for (int k = 0; k < kVatSlotCount; ++k) {
        if (day.rates[k] == kVatUnused) continue;
        RateRow& row = RowOf(period, day.rates[k]);
        Add(row.receipts, day.receipts[k]);
        Add(row.invoices, day.invoices[k]);
    }
}

// The period of a day's month and currency; periods are few, and a day
// mostly lands in the last one.
RatePeriod& PeriodOf(std::vector<RatePeriod>& periods, int year, int month0,
                     const wxString& currency) {
    for (auto p = periods.rbegin(); p != periods.rend(); ++p)
        if (p->year == year && p->month0 == month0 && p->currency == currency) return *p;
    periods.emplace_back();
    periods.back().year = year;
    periods.back().month0 = month0;
    periods.back().currency = currency;
    return periods.back();
}

}  // namespace

wxString RatePeriod::MonthText() const {
    return wxString::Format(L"%04d-%02d", year, month0 + 1);
}

std::vector<RatePeriod> MonthsByRate(const std::vector<DailyFigures>& days) {
    std::vector<RatePeriod> months;
    // date.year counts from 1900, so 124 becomes 2024.
    for (const DailyFigures& day : days)
        AddDay(PeriodOf(months, day.date.year + 1900, day.date.month, day.currency), day);
    for (RatePeriod& m : months) SortRates(m);
    return months;
}

std::vector<RatePeriod> SegmentByRate(const DailyExport& data, size_t segment) {
    std::vector<RatePeriod> periods;
    // Year and month are fixed at 0, which leaves the currency alone to tell the periods apart.
    for (const DailyFigures& day : data.days)
        if (day.segment == segment) AddDay(PeriodOf(periods, 0, 0, day.currency), day);
    for (RatePeriod& p : periods) SortRates(p);
    return periods;
}

std::vector<RatePeriod> SumDevices(const std::vector<std::vector<RatePeriod>>& devices) {
    std::vector<RatePeriod> sum;
    for (const std::vector<RatePeriod>& months : devices)
        for (const RatePeriod& m : months) {
            // The report numbers stay -1 here; only the dates widen to cover the devices.
            RatePeriod& to = PeriodOf(sum, m.year, m.month0, m.currency);
            if (!to.dateFrom.IsSet() || m.dateFrom < to.dateFrom) to.dateFrom = m.dateFrom;
            if (m.dateTo > to.dateTo) to.dateTo = m.dateTo;
            for (const RateRow& r : m.rates) {
                RateRow& row = RowOf(to, r.rate);
                Add(row.receipts, r.receipts);
                Add(row.invoices, r.invoices);
            }
        }
    // Months in calendar order, whichever device had them first.
    std::stable_sort(sum.begin(), sum.end(), [](const RatePeriod& a, const RatePeriod& b) {
        // Counting in months puts 2023-12 (24287) right before 2024-01 (24288). Periods of one
        // month keep the order they were met in.
        return a.year * 12 + a.month0 < b.year * 12 + b.month0;
    });
    for (RatePeriod& m : sum) SortRates(m);
    return sum;
}
