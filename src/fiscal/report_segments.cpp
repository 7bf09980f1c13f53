/*
 * Alternates selection and visit until no further segment is announced or a selection fails; a
 * segment without reports is skipped and the loop goes on.
 */
#include "report_segments.h"

#include "tax_accumulator.h"

bool ForEachSegment(ReportParams& params, bool exemptIsZero, ReportParams& state, wxString& message,
                    const SegmentSelect& select, const SegmentVisit& visit) {
    if (params.rangeKind == ReportParams::kByDates) {
        params.dateFrom.StartOfDay();
        params.dateTo.EndOfDay();
    }
    state = params;
    bool found = false;
    do {
        TaxAccumulator accumulator;
        accumulator.SetExemptIsZero(exemptIsZero);
        state.accumulator = &accumulator;
        const int r = select(params, state, message);
        if (r >= 0 && state.segmentFound == 1) {
            found = true;
            visit(state);
        }
        // The accumulator ends with this pass, so state must not keep its address.
        state.accumulator = nullptr;
        if (r < 0) break;
    } while (state.nextSegmentIndex != -1);
    return found;
}
