#pragma once
// Daily reports as a JSON document (UTF-8): the device, the period, one object
// per daily report and the totals of each currency segment. Amounts are
// strings with a decimal point, never floating-point numbers; values the
// device does not keep are null. docs/raport-dobowy.schema.json describes it.
#include "fiscal/daily_figures.h"

#include <wx/string.h>

#include <string>

std::string DailyExportJson(const DailyExport& data, const wxString& uniqueNumber,
                            const wxString& deviceName);
