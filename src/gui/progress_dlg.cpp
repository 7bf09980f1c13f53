#include "progress_dlg.h"

#include "core/ui_text.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

ProgressDlg::ProgressDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, TR("Postęp"), wxDefaultPosition, wxDefaultSize, wxCAPTION) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
    sizer->Add(gauge, 0, wxEXPAND | wxALL, 5);
    noteText = new wxStaticText(this, wxID_ANY, wxString());
    noteText->Hide();
    sizer->Add(noteText, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    cancelButton = new wxButton(this, ID_CANCEL_BUTTON, TR("Anuluj"));
    sizer->Add(cancelButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    SetSizer(sizer);
    SetClientSize(502, 101);
    Layout();
    Centre(wxBOTH);
    cancelButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnCancel(e); });
}

void KelvorROProgressDlg::OnCancel(wxCommandEvent&) { cancelPressed = 1; }

void KelvorROProgressDlg::ShowNote(const wxString& note) {
    if (note.empty() || note == noteText->GetLabel()) return;
    noteText->SetLabel(note);
    noteText->Show();
    SetClientSize(GetClientSize().GetWidth(), GetSizer()->GetMinSize().GetHeight());
    Layout();
}
