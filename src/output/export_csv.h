#pragma once
// Daily reports as a CSV file that Polish spreadsheets open without an import
// dialog: UTF-8 with a byte-order mark, ";" between fields, decimal comma,
// CR LF, a header row; a text holding ";", a quote or a line break is quoted.
#include "fiscal/daily_figures.h"

#include <string>

std::string DailyExportCsv(const DailyExport& data);
