/*
 * Turns the comparison of a new read with the earlier file into a save name, a user message and a
 * permission to overwrite. WeighEarlier starts from the reader's own file name with no permission,
 * and departs from that only when the earlier file is usable; the text functions word the cases.
 */
#include "earlier_outcome.h"

#include "core/ui_text.h"

EarlierOutcome WeighEarlier(const BaseDevice& reader, const wxString& folder,
                            const wxDateTime& now) {
    EarlierOutcome out;
    out.saveName = reader.DataFileName();
    const EarlierFile& earlier = reader.Earlier();
    // With no usable file the kind stays None, the message empty and replace false, even if an
    // unusable file has that name.
    if (!earlier.Usable()) return out;
    const MemoryDifferences differences = reader.CompareWithEarlier();
    if (differences.Same()) {
        out.kind = EarlierOutcome::Kind::Same;
        // An incremental read proves only what it read again.
        out.message = reader.ReadIncrementally()
                          ? SampledPastText(reader.PastCheckedReports(), reader.PastHeldReports())
                          : SamePastText(earlier);
        out.replace = true;
        return out;
    }
    out.kind = EarlierOutcome::Kind::Changed;
    // Renamed before the message is built, because the message quotes the new path.
    out.saveName = DatedFileName(folder, out.saveName, now);
    out.message =
        ChangedPastText(earlier, differences) +
        wxString::Format(TR("Poprzedni odczyt pozostaje w pliku %s, nowy zapisano w pliku %s."),
                         earlier.path, EarlierPath(folder, out.saveName));
    return out;
}

wxString SamePastText(const EarlierFile& earlier) {
    return wxString::Format(TR("Pamięć zgodna z odczytem z %s"), earlier.Date());
}

wxString SampledPastText(int checked, int held) {
    return wxString::Format(TR("Przeszłość sprawdzona wyrywkowo: %d z %d raportów dobowych; pełne "
                               "porównanie daje odczyt pełny."),
                            checked, held);
}

wxString ChangedPastText(const EarlierFile& earlier, const MemoryDifferences& differences) {
    return wxString::Format(TR("Zawartość pamięci fiskalnej różni się od odczytu z %s"),
                            earlier.Date()) +
           L"\n" + differences.Text();
}
