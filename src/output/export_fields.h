#pragma once
// The named values of one exported daily report or segment total, in column
// order. CSV and JSON write the same names and values, each in its own form.
#include "fiscal/daily_figures.h"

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

// numer, data, godzina, waluta, per slot stawka/brutto/netto/ptu and the
// invoice triple, the totals and counters. Invoice values are Empty when
// the device keeps no invoice sales.
void DailyRow(const DailyFigures& day, bool invoices, ExportRow& row);
// One currency segment's totals under the same names, with waluta, od, do,
// od_raportu, do_raportu in front and brutto_zw, brutto_fv_zw for the exempt
// slots together. Slots the summary does not list are Empty.
void TotalsRow(const SegmentTotals& totals, bool invoices, ExportRow& row);

// The amount as text with the given decimal separator ("1234,56", "-0,50").
std::string AmountText(const uint8_t* amount12, char separator);
