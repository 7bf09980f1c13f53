#pragma once
// The periodic report of a cash register: the requested range (dates or
// daily-report numbers) is cut into segments at every change of the recording
// currency, and each segment gets its own report body.
#include "fm_kapra.h"

#include "core/report_params.h"

#include <wx/arrstr.h>
#include <wx/string.h>

// Appends the report to lines. Returns an empty text on success, otherwise the
// message to show. Sets the times of the dates (by dates), moves numberFrom
// past currency changes (by numbers) and sets documentTitle in params.
wxString BuildPeriodicReport(const FM_Kapra& fm, wxArrayString& lines, ReportParams& params);

// Selects the next segment into state; 0, or -1 with message set.
int SelectSegment(const FM_Kapra& fm, ReportParams& params, ReportParams& state,
                  wxString& message);
