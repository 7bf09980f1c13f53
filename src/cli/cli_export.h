#pragma once
// kelvorro-cli export: the daily reports of a range as CSV or JSON.
#include "cli_options.h"

#include "core/report_params.h"
#include "devices/base_device.h"

#include <ostream>

// After the data are loaded and the range checked as for a report. Exit
// codes as for report: 0 done, 1 failed (message on err).
int RunCliExport(const CliOptions& options, BaseDevice& reader, ReportParams& params,
                 std::ostream& out, std::ostream& err);
