#pragma once
// An export of daily reports as the bytes of a CSV or JSON file, and its
// crash-safe save.
#include "device_export.h"
#include "output/save_result.h"

#include <wx/string.h>

#include <string>
#include <vector>

enum class ExportFormat { Csv, Json };

std::string DailyExportBytes(const DailyExport& data, ExportFormat format,
                             const wxString& uniqueNumber, const wxString& deviceName);
std::string DailyExportBytes(const DeviceExports& devices, ExportFormat format);
// The figures per month and rate of one or more devices; with sum also the
// devices added up (check SumRefusal first).
std::string ByRateExportBytes(const DeviceExports& devices, ExportFormat format, bool sum);
// Why the devices cannot be added up (they belong to different taxpayers),
// or empty.
wxString SumRefusal(const DeviceExports& devices);
// The rates in the by-rate rows that the VAT return has no field for.
std::vector<VatRateCode> RatesWithoutReturnField(const DeviceExports& devices);
SaveResult SaveExportFile(const wxString& path, const std::string& bytes);
