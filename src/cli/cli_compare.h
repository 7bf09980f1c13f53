#pragma once
// kelvorro-cli compare: what an earlier data file of a device held must be
// the same in a newer one, since a fiscal memory is written once.
#include "cli_options.h"

#include <ostream>

// 0 the same; kExitPastChanged with the differences on out; 1 refused.
int RunCliCompare(const CliOptions& options, std::ostream& out, std::ostream& err);
