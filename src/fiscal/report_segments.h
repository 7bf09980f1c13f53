#pragma once
// The segment loop every report run shares: the range is taken one recording
// currency at a time, each segment with a tax accumulator of its own.
#include "core/report_params.h"

#include <wx/string.h>

#include <functional>

// Selects the next segment into `state` (the report run's selection); below 0 ends the loop.
using SegmentSelect = std::function<int(ReportParams& params, ReportParams& state, wxString& message)>;
// Makes what the run makes of one found segment.
using SegmentVisit = std::function<void(ReportParams& state)>;

// A range by dates is widened to whole days first. False when no segment was
// found; `state` is left as the last selection set it, `message` as it said.
bool ForEachSegment(ReportParams& params, bool exemptIsZero, ReportParams& state, wxString& message,
                    const SegmentSelect& select, const SegmentVisit& visit);
