#pragma once
// kelvorro-cli read: a device read without a window, over the same readers
// as the dialog, saved into a folder under the device's unique number.
#include "cli_options.h"

#include <ostream>

// Saved, but the past the earlier data file held reads otherwise now (and
// from compare: the two files differ).
constexpr int kExitPastChanged = 3;

// 0 read and saved; 1 refused or failed (the Polish text on err);
// kExitPastChanged saved beside the earlier file, whose past differs.
int RunCliRead(const CliOptions& options, std::ostream& out, std::ostream& err);
