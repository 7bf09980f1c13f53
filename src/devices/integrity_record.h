#pragma once
// The integrity record of a saved data file: NAME.sha256 beside NAME.fm and
// NAME.hdr, one "HASH  FILE" line per file as `sha256sum -c` checks it, and
// a comment line with the time of the save. It is written after the data
// and never changes them; files without one load as before.
#include <wx/string.h>

// Writes the record for dataPath and, when it exists, its header file.
bool WriteIntegrityRecord(const wxString& dataPath);

struct IntegrityCheck {
    enum State {
        NoRecord,  // none beside the file: nothing to compare
        Intact,
        Changed,  // a file differs, the record does not name the data file, or it is damaged
    };
    State state = NoRecord;
    wxString savedAt;  // "DD.MM.RRRR GG:MM" from the record; empty when unknown
};

IntegrityCheck CheckIntegrityRecord(const wxString& dataPath);
// NAME.sha256 for NAME.fm.
wxString IntegrityRecordPath(const wxString& dataPath);
