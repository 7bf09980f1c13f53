#pragma once
// A device read as the window shows it: the modeless progress dialog over the
// parent, its gauge and "Anuluj" kept up to date by a timer while a nested
// event loop keeps every window responsive.
#include "devices/read_monitor.h"

#include <wx/string.h>

class wxWindow;
class KelvorROProgressDlg;

class GuiReadMonitor : public ReadMonitor {
public:
    explicit GuiReadMonitor(wxWindow* parent) : parent(parent) {}
    void Follow(ReadWatch& watch) override;
    // "Pytanie" without a parent window.
    bool Confirm(const wxString& question) override;

private:
    wxWindow* parent;
};

// The progress dialog again while a read's data file is written ("Zapis…"
// and the file; a slow medium takes a while), until the object goes. A save
// is not cancelled: it ends whole or leaves the old file.
class SavingNotice {
public:
    SavingNotice(wxWindow* parent, const wxString& dataPath);
    ~SavingNotice();
    SavingNotice(const SavingNotice&) = delete;
    SavingNotice& operator=(const SavingNotice&) = delete;

private:
    KelvorROProgressDlg* dialog;
};
