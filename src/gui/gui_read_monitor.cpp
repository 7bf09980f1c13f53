#include "gui_read_monitor.h"

#include "messages.h"
#include "progress_dlg.h"

#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/timer.h>

namespace {
// How often the gauge follows the worker and a cancel is passed on.
constexpr int kPollMs = 100;
}  // namespace

void GuiReadMonitor::Follow(ReadWatch& watch) {
    auto* dialog = new KelvorROProgressDlg(parent);
    dialog->Show();
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        dialog->gauge->SetValue(watch.Progress());
        dialog->ShowNote(watch.Note());
        if (dialog->cancelPressed) watch.RequestCancel();
        if (!watch.Running() && loop.IsRunning()) loop.Exit();
    });
    if (watch.Running()) {
        timer.Start(kPollMs);
        loop.Run();
        timer.Stop();
    }
    dialog->Destroy();
}

bool GuiReadMonitor::Confirm(const wxString& question) { return AskQuestion(nullptr, question); }
