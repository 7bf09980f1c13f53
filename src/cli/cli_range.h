#pragma once
// The report range of kelvorro-cli's report and export turned into a report
// request for one loaded data file: --numbers, --dates (an empty TO runs to
// the last daily report), --month YYYY-MM, --settlement.
#include "cli_options.h"

#include "core/report_params.h"
#include "devices/base_device.h"

#include <ostream>

// 0 and params filled; 1 refused (message on err).
int CliReportRequest(const CliOptions& options, BaseDevice& reader, ReportParams& params,
                     std::ostream& err);

// "YYYY-MM" as its first and last day; false when it is not such a month.
bool ParseMonth(const wxString& text, FMDateTime& first, FMDateTime& last);
