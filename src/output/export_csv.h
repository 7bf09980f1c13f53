#pragma once
// Exports as CSV files that Polish spreadsheets open without an import
// dialog: UTF-8 with a byte-order mark, ";" between fields, decimal comma,
// CR LF, a header row; a text holding ";", a quote or a line break is quoted.
#include "device_export.h"

#include <string>

// The daily reports, each row starting with its device's unique number and
// tax number, the devices one after another under one header.
std::string DailyExportCsv(const DeviceExports& devices);
std::string DailyExportCsv(const DailyExport& data, const wxString& uniqueNumber);
// One row per device, month, currency and rate; with sum, after the devices'
// rows one more set for the devices added up (the caller checks that they
// belong to one taxpayer).
std::string ByRateCsv(const DeviceExports& devices, bool sum);
