#pragma once
// The options of the month-end figures: --month for report and export;
// --by-rate and --sum for export, which also takes several data files.
#include "cli_options.h"

#include <string>
#include <vector>

// True when args[i] is one of these options (i then past its value); problem
// says what is wrong with it.
bool ParseMonthlyOption(const std::vector<std::string>& args, size_t& i, bool exporting,
                        CliOptions& out, std::string& problem);
// What is wrong with these options together, or empty.
std::string CheckMonthlyOptions(const CliOptions& options);
