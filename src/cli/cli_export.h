#pragma once
// kelvorro-cli export: the daily reports of a range, or their figures per
// month and rate (--by-rate), of one or more data files as CSV or JSON.
#include "cli_options.h"

#include "core/report_params.h"
#include "devices/base_device.h"
#include "output/device_export.h"

#include <ostream>

// After the data are loaded and the range checked as for a report: adds the
// reader's daily figures to devices. 0, or 1 with the message on err.
int CollectCliExport(BaseDevice& reader, ReportParams& params, DeviceExports& devices,
                     std::ostream& err);
// Writes the collected devices in the chosen form. Exit codes as for report:
// 0 done, 1 failed or refused (message on err): a sum over devices of
// different taxpayers is refused.
int WriteCliExport(const CliOptions& options, const DeviceExports& devices, std::ostream& out,
                   std::ostream& err);
