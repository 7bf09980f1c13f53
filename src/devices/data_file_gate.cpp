/*
 * Looks for the file first and for its integrity record second, and returns at the first obstacle
 * with the text to show for it.
 */
#include "data_file_gate.h"

#include "integrity_record.h"

#include "core/ui_text.h"

#include <wx/filename.h>

DataFileGate InspectDataFile(const wxString& path) {
    DataFileGate gate;
    if (!wxFileName::FileExists(path)) {
        gate.outcome = DataFileGate::Missing;
        gate.text = wxString::Format(TR("Nie znaleziono pliku danych: %s"), path);
        return gate;
    }
    const IntegrityCheck check = CheckIntegrityRecord(path);
    // Every state but Changed passes, with the gate still at its default Load and an empty text.
    if (check.state != IntegrityCheck::Changed) return gate;
    gate.outcome = DataFileGate::Changed;
    const wxString when = check.savedAt.empty() ? TR("(data nieznana)") : check.savedAt;
    gate.text = wxString::Format(TR("Plik danych różni się od zapisanego %s (uszkodzony albo "
                                    "zmieniony). Czy mimo to wczytać?"),
                                 when);
    return gate;
}
