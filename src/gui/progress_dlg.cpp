/*
 * Shows texts and a gauge while a read runs, and records the user's wish to cancel it. The base
 * class builds the controls and sends the button to the virtual OnCancel. The derived class
 * overrides that to set a flag, and turns a close request into the same call, so the window stays
 * open either way.
 */
#include "progress_dlg.h"

#include "core/ui_text.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

ProgressDlg::ProgressDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, TR("Postęp"), wxDefaultPosition, wxDefaultSize, wxCAPTION) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    phaseText = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(phaseText, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
    sizer->Add(gauge, 0, wxEXPAND | wxALL, 5);
    amountText = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(amountText, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    // A data file's path may be longer than the window is wide.
    heldText = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxST_ELLIPSIZE_MIDDLE);
    sizer->Add(heldText, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    noteText = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(noteText, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    cancelButton = new wxButton(this, ID_CANCEL_BUTTON, TR("Anuluj"));
    sizer->Add(cancelButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(sizer);
    // 502 wide; as high as the texts need.
    SetClientSize(502, std::max(101, sizer->GetMinSize().y));
    Layout();
    Centre(wxBOTH);
    cancelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnCancel(e); });
}

KelvorROProgressDlg::KelvorROProgressDlg(wxWindow* parent) : ProgressDlg(parent) {
    // A window manager may give the dialog a close box anyway: it means
    // "Anuluj", never a hidden read that goes on.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // A close that cannot be vetoed is left to the default handling; any other is refused and
        // treated as a press of the button.
        if (!event.CanVeto()) {
            event.Skip();
            return;
        }
        event.Veto();
        wxCommandEvent cancel(wxEVT_BUTTON, ID_CANCEL_BUTTON);
        OnCancel(cancel);
    });
}

// Only sets the flag; it neither closes the dialog nor interrupts anything itself.
void KelvorROProgressDlg::OnCancel(wxCommandEvent&) { cancelPressed = 1; }

void KelvorROProgressDlg::ShowTexts(const ReadProgressTexts& texts) {
    phaseText->SetLabel(texts.phase);
    amountText->SetLabel(texts.amount);
    heldText->SetLabel(texts.held);
    // An unchanged note needs no new layout, so frequent updates stop here.
    if (texts.note == noteText->GetLabel()) return;
    noteText->SetLabel(texts.note);
    // The height only grows: if 101 is too low for a note needing 118, it becomes 118 and stays so
    // after the note is cleared.
    SetClientSize(GetClientSize().GetWidth(),
                  std::max(GetClientSize().GetHeight(), GetSizer()->GetMinSize().GetHeight()));
    Layout();
}
