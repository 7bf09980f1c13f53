#pragma once
// The progress window of a read in the window, as GUI tests look at it
// while the read runs its own event loop.
#include "progress_dlg.h"

#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <functional>
#include <vector>

// The progress window shown now, if any.
inline KelvorROProgressDlg* ProgressShown() {
    KelvorROProgressDlg* found = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* p = dynamic_cast<KelvorROProgressDlg*>(w)) found = p;
    return found;
}

// The distinct non-empty texts one line of the progress window showed, in
// order, while `run` ran (polled every few milliseconds).
inline std::vector<wxString> LabelsWhile(wxStaticText* KelvorROProgressDlg::*line,
                                         const std::function<void()>& run) {
    std::vector<wxString> labels;
    wxTimer watcher;
    watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        KelvorROProgressDlg* progress = ProgressShown();
        if (!progress) return;
        const wxString label = (progress->*line)->GetLabel();
        if (!label.empty() && (labels.empty() || labels.back() != label)) labels.push_back(label);
    });
    watcher.Start(10);
    run();
    watcher.Stop();
    return labels;
}
