#pragma once
// An export of daily reports as the bytes of a CSV or JSON file, and its
// crash-safe save.
#include "fiscal/daily_figures.h"
#include "output/save_result.h"

#include <wx/string.h>

#include <string>

enum class ExportFormat { Csv, Json };

std::string DailyExportBytes(const DailyExport& data, ExportFormat format,
                             const wxString& uniqueNumber, const wxString& deviceName);
SaveResult SaveExportFile(const wxString& path, const std::string& bytes);
