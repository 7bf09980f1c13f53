#pragma once
// The texts of the progress window, from what a running read shows.
#include <wx/string.h>

struct ReadProgressTexts {
    wxString phase;   // "Łączenie…" or "Odczyt pamięci…"
    wxString amount;  // "NN %", with the time left once it can be told
    wxString note;    // "wznowiono odczyt: NN %" for a continued read, then the read's note
};

// connected: the device answered; percent 0..100; readingMs: time since it
// answered; resumedFrom: -1 for a fresh read; readNote: what the read says
// it does ("Odczyt przyrostowy: …"), empty without a note.
ReadProgressTexts DescribeReadProgress(bool connected, int percent, long readingMs, int resumedFrom,
                                       const wxString& readNote);
