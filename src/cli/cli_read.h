#pragma once
// kelvorro-cli read: a device read without a window, over the same readers
// as the dialog, saved into a folder under the device's unique number.
#include "cli_options.h"

#include <ostream>

// 0 read and saved; 1 refused or failed (the Polish text on err).
int RunCliRead(const CliOptions& options, std::ostream& out, std::ostream& err);
