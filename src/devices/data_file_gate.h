#pragma once
// What stands between a chosen data file and its load, for the window and
// the command line alike: the file must exist, and when an integrity record
// lies beside it the files must still be those it names.
#include <wx/string.h>

struct DataFileGate {
    enum Outcome {
        Load,     // no record, or the files are as saved
        Missing,  // text: "Nie znaleziono pliku danych: PATH"
        Changed,  // text: the question whether to load it anyway
    };
    Outcome outcome = Load;
    wxString text;
};

DataFileGate InspectDataFile(const wxString& path);
