#pragma once
// The "now" that report headers and footers print. Tests pin it so that
// golden reports do not change with the clock.
#include "fm_datetime.h"

FMDateTime ReportNow();
// Pins ReportNow to a fixed value; null returns it to the system clock.
void SetReportNow(const FMDateTime* fixed);
