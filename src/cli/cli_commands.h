#pragma once
// The commands of kelvorro-cli over the same catalog, readers and report
// code as the window.
#include "cli_options.h"

#include <ostream>

// Runs a parsed command; results go to out, messages to err. The exit code:
// 0 done, 1 refused or failed, 18/19 for a catalog that fails its checks.
int RunCliCommand(const CliOptions& options, std::ostream& out, std::ostream& err);
