/*
 * Steps back one month from today's fields: any day in January 2025 gives 1 and 31 December 2024.
 */
#include "month_range.h"

void PreviousMonth(const FMDateTime& today, FMDateTime& first, FMDateTime& last) {
    int year = today.year + 1900, month0 = today.month - 1;
    if (month0 < 0) {
        month0 = 11;
        --year;
    }
    first = FMDateTime(year, month0, 1, 0, 0, 0);
    last = FMDateTime(year, month0, DaysInMonth(year, month0), 0, 0, 0);
}
