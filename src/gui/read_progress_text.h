#pragma once
// The texts of the progress window, from what a running read shows.
#include "devices/read_monitor.h"

#include <wx/string.h>

struct ReadProgressTexts {
    wxString phase;   // "Łączenie…", "Odczyt pamięci…" or "Zapis…"
    wxString amount;  // "NN %", with the time left once it can be told
    wxString held;    // "Odczytano 52 KiB z 512 KiB" or "… 120 rekordów"; the data file when saved
    wxString note;    // "wznowiono odczyt: NN %" for a continued read, then the read's note
};

struct ReadProgressState {
    bool connected = false;  // the device answered
    int percent = 0;         // 0..100
    long readingMs = 0;      // since it answered
    int resumedFrom = -1;    // -1 for a fresh read
    ReadAmount amount;
    wxString readNote;  // what the read says it does ("Odczyt przyrostowy: …"), or empty
};

ReadProgressTexts DescribeReadProgress(const ReadProgressState& state);

// The window once the read is done and its data file is written.
ReadProgressTexts DescribeSaving(const wxString& dataPath);
