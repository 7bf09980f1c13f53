#pragma once
// A device read as the window shows it: the modeless progress dialog over the
// parent, its gauge and "Anuluj" kept up to date by a timer while a nested
// event loop keeps every window responsive.
#include "devices/read_monitor.h"

class wxWindow;

class GuiReadMonitor : public ReadMonitor {
public:
    explicit GuiReadMonitor(wxWindow* parent) : parent(parent) {}
    void Follow(ReadWatch& watch) override;
    // "Pytanie" without a parent window.
    bool Confirm(const wxString& question) override;

private:
    wxWindow* parent;
};
