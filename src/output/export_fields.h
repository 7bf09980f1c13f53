#pragma once
// The named values of one exported daily report or segment total, in column
// order. CSV and JSON write the same names and values, each in its own form.
#include "fiscal/daily_figures.h"
#include "fiscal/monthly_by_rate.h"

#include <cstdint>
#include <string>
#include <vector>

struct ExportValue {
    enum Kind { Empty, Text, Amount, Count };
    const char* name = "";
    Kind kind = Empty;
    std::string text;         // Text: UTF-8
    uint8_t amount[12] = {};  // Amount: two implied decimals
    int64_t count = 0;        // Count
};

using ExportRow = std::vector<ExportValue>;

// unikatowy, nip, numer, data, godzina, waluta, per slot stawka/brutto/
// netto/ptu and the invoice triple, the totals and counters, then per slot
// the taxed fees oplata/oplata_ptu and the ticket counts. Values the device
// does not keep (invoices, fees, tickets) are Empty.
void DailyRow(const DailyExport& data, const DailyFigures& day, const wxString& uniqueNumber,
              ExportRow& row);
// One currency segment's totals under the same names, with waluta, od, do,
// od_raportu, do_raportu in front and brutto_zw, brutto_fv_zw for the exempt
// slots together. Slots the summary does not list are Empty. Per slot the
// rate in force at the end and zmiana_stawki "+" when it changed, as the
// summary marks it.
void TotalsRow(const SegmentTotals& totals, bool invoices, ExportRow& row);

// One rate of a period: stawka, netto, ptu, brutto, netto_fv, ptu_fv,
// brutto_fv (Empty without invoices), pole_jpk.
void RateFields(const RateRow& rate, bool invoices, ExportRow& row);
// A by-rate CSV row: miesiac, unikatowy, nip, waluta, the rate's fields with
// od_raportu, do_raportu before pole_jpk. A sum of devices has no report
// numbers and no unique number.
void MonthRateRow(const RatePeriod& month, const RateRow& rate, bool invoices,
                  const wxString& uniqueNumber, const wxString& taxNumber, ExportRow& row);
// The head of a month in JSON: miesiac, waluta, od_raportu, do_raportu.
void MonthHead(const RatePeriod& month, ExportRow& row);

// The amount as text with the given decimal separator ("1234,56", "-0,50").
std::string AmountText(const uint8_t* amount12, char separator);
