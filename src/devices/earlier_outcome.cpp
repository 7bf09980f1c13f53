#include "earlier_outcome.h"

#include "core/ui_text.h"

EarlierOutcome WeighEarlier(const BaseDevice& reader, const wxString& folder,
                            const wxDateTime& now) {
    EarlierOutcome out;
    out.saveName = reader.DataFileName();
    const EarlierFile& earlier = reader.Earlier();
    if (!earlier.Usable()) return out;
    const MemoryDifferences differences = reader.CompareWithEarlier();
    if (differences.Same()) {
        out.kind = EarlierOutcome::Kind::Same;
        out.message = SamePastText(earlier);
        out.replace = true;
        return out;
    }
    out.kind = EarlierOutcome::Kind::Changed;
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

wxString ChangedPastText(const EarlierFile& earlier, const MemoryDifferences& differences) {
    return wxString::Format(TR("Zawartość pamięci fiskalnej różni się od odczytu z %s"),
                            earlier.Date()) +
           L"\n" + differences.Text();
}
