#include "read_progress_text.h"

#include "core/ui_text.h"

namespace {
// Before this much reading and progress an estimate is mostly noise, and a
// read that ends sooner needs none.
constexpr long kEstimateAfterMs = 5000;
constexpr int kEstimateAfterPercent = 2;
}  // namespace

ReadProgressTexts DescribeReadProgress(bool connected, int percent, long readingMs, int resumedFrom,
                                       const wxString& readNote) {
    ReadProgressTexts out;
    out.phase = connected ? TR("Odczyt pamięci…") : TR("Łączenie…");
    if (connected) {
        out.amount = wxString::Format(L"%d %%", percent);
        // A continued read started at its share: the rate counts from there.
        const int start = resumedFrom > 0 ? resumedFrom : 0;
        const int done = percent - start;
        if (readingMs >= kEstimateAfterMs && done >= kEstimateAfterPercent && percent < 100) {
            const long leftS = readingMs * (100 - percent) / done / 1000;
            out.amount += L", " + wxString::Format(TR("pozostało ok. %ld min %02ld s"), leftS / 60, leftS % 60);
        }
    }
    if (resumedFrom >= 0) out.note = wxString::Format(TR("wznowiono odczyt: %d %%"), resumedFrom);
    if (!readNote.empty()) out.note += (out.note.empty() ? L"" : L"\n") + readNote;
    return out;
}
