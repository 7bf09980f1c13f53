/*
 * Returns the pinned time while one is set, otherwise reads the clock anew.
 */
#include "report_clock.h"

namespace {
bool g_pinned = false;
FMDateTime g_fixed;
}  // namespace

FMDateTime ReportNow() { return g_pinned ? g_fixed : FMDateTime::Now(); }

void SetReportNow(const FMDateTime* fixed) {
    g_pinned = fixed != nullptr;
    if (fixed) g_fixed = *fixed;
}
