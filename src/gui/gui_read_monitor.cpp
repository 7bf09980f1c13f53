#include "gui_read_monitor.h"

#include "messages.h"
#include "progress_dlg.h"
#include "read_progress_text.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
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
    wxStopWatch reading;
    bool connected = false;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const int percent = watch.Progress();
        dialog->gauge->SetValue(percent);
        if (!connected && watch.Connected()) {
            connected = true;
            reading.Start();
        }
        ReadProgressState state;
        state.connected = connected;
        state.percent = percent;
        state.readingMs = connected ? reading.Time() : 0;
        state.resumedFrom = watch.ResumedFrom();
        state.amount = watch.Amount();
        state.readNote = watch.Note();
        dialog->ShowTexts(DescribeReadProgress(state));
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

SavingNotice::SavingNotice(wxWindow* parent, const wxString& dataPath)
    : dialog(new KelvorROProgressDlg(parent)) {
    dialog->gauge->SetValue(100);
    dialog->cancelButton->Disable();
    dialog->ShowTexts(DescribeSaving(dataPath));
    dialog->Show();
    // The save runs on this thread: the window is drawn before it starts.
    // Only drawing is let through, no input and no timers.
    wxTheApp->SafeYieldFor(dialog, wxEVT_CATEGORY_UI);
    dialog->Update();
}

SavingNotice::~SavingNotice() { dialog->Destroy(); }
