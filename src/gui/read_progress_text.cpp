/*
 * Turns the state of a running read, or the path of a data file being saved, into the strings of a
 * progress window. DescribeReadProgress fills the amount and held texts only once the device has
 * answered, with HeldText choosing the wording by the unit counted. Nothing is kept between calls,
 * and a field left unset stays empty.
 */
#include "read_progress_text.h"

#include "core/ui_text.h"

namespace {
// Before this much reading and progress an estimate is mostly noise, and a
// read that ends sooner needs none.
constexpr long kEstimateAfterMs = 5000;
constexpr int kEstimateAfterPercent = 2;

wxString RecordsText(unsigned long long n) {
    // Polish: 1 rekord, 2-4 (but not 12-14) rekordy, otherwise rekordów.
    const unsigned long long tens = n % 100, ones = n % 10;
    if (n == 1) return wxString::Format(TR("Odczytano %llu rekord"), n);
    // 22 takes this form; 12 and 112 are kept out by their last two digits, and 21 falls through
    // because only n equal to 1 is singular.
    if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14))
        return wxString::Format(TR("Odczytano %llu rekordy"), n);
    return wxString::Format(TR("Odczytano %llu rekordów"), n);
}

wxString HeldText(const ReadAmount& amount) {
    switch (amount.unit) {
        case ReadAmount::Unit::None:
            break;
        case ReadAmount::Unit::Bytes:
            return wxString::Format(TR("Odczytano %llu KiB z %llu KiB"), amount.done / 1024,
                                    amount.total / 1024);
        case ReadAmount::Unit::Records:
            return RecordsText(amount.done);
    }
    return wxString();
}
}  // namespace

ReadProgressTexts DescribeReadProgress(const ReadProgressState& state) {
    ReadProgressTexts out;
    out.phase = state.connected ? TR("Odczyt pamięci…") : TR("Łączenie…");
    if (state.connected) {
        const int percent = state.percent;
        out.amount = wxString::Format(L"%d %%", percent);
        // A continued read started at its share: the rate counts from there.
        const int start = state.resumedFrom > 0 ? state.resumedFrom : 0;
        const int done = percent - start;
        if (state.readingMs >= kEstimateAfterMs && done >= kEstimateAfterPercent && percent < 100) {
            // Resumed at 40 and now at 50 after 60000 ms: 60000 * 50 / 10 / 1000 = 300 s, shown as
            // 5 min 00 s. The minimum on done also keeps the divisor above zero.
            const long leftS = state.readingMs * (100 - percent) / done / 1000;
            out.amount += L", " + wxString::Format(TR("pozostało ok. %ld min %02ld s"), leftS / 60, leftS % 60);
        }
        out.held = HeldText(state.amount);
    }
    // Zero counts as resumed; only a negative value means a fresh read.
    if (state.resumedFrom >= 0)
        out.note = wxString::Format(TR("wznowiono odczyt: %d %%"), state.resumedFrom);
    if (!state.readNote.empty()) out.note += (out.note.empty() ? L"" : L"\n") + state.readNote;
    return out;
}

ReadProgressTexts DescribeSaving(const wxString& dataPath) {
    ReadProgressTexts out;
    out.phase = TR("Zapis…");
    out.held = wxString::Format(TR("Plik danych: %s"), dataPath);
    return out;
}
