#pragma once
// kelvorro-cli devices: the catalog's offered devices, one line per device
// and connection, as an aligned table or as JSON.
#include <ostream>

#include "cli_options.h"

int RunCliDevices(const CliOptions& options, std::ostream& out, std::ostream& err);
