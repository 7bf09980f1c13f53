#pragma once
// Lets a dialog under test lay itself out and handle what its calls queued.
#include <wx/app.h>
#include <wx/utils.h>

inline void Pump(int rounds = 10, int sleepMs = 5) {
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->Yield(true);
        wxMilliSleep(sleepMs);
    }
}
