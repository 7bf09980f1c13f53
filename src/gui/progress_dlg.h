#pragma once
// The progress window of a device read: a gauge, the read's note line and "Anuluj".
#include <wx/dialog.h>

class wxButton;
class wxGauge;
class wxStaticText;

// Layout only: the controls and the one overridable handler.
class ProgressDlg : public wxDialog {
public:
    enum { ID_CANCEL_BUTTON = 1030 };
    explicit ProgressDlg(wxWindow* parent);

    wxGauge* gauge = nullptr;
    wxStaticText* noteText = nullptr;  // what the read says it does ("Odczyt przyrostowy: …")
    wxButton* cancelButton = nullptr;

protected:
    virtual void OnCancel(wxCommandEvent& event) { event.Skip(); }
};

class KelvorROProgressDlg : public ProgressDlg {
public:
    using ProgressDlg::ProgressDlg;
    int cancelPressed = 0;
    // Shows the read's note; the dialog grows to fit it.
    void ShowNote(const wxString& note);

protected:
    void OnCancel(wxCommandEvent& event) override;
};
