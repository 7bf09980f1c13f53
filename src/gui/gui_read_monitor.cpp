#include "gui_read_monitor.h"

#include "messages.h"
#include "progress_dlg.h"
#include "read_progress_text.h"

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
        const ReadProgressTexts texts =
            DescribeReadProgress(connected, percent, connected ? reading.Time() : 0, watch.ResumedFrom(),
                                 watch.Note());
        dialog->phaseText->SetLabel(texts.phase);
        dialog->amountText->SetLabel(texts.amount);
        dialog->ShowNote(texts.note);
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
