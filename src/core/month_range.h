#pragma once
// The calendar month a month-end report covers.
#include "fm_datetime.h"

// The first and last day (at 00:00) of the calendar month before today's.
void PreviousMonth(const FMDateTime& today, FMDateTime& first, FMDateTime& last);
