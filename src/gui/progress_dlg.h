#pragma once
// The progress window of a device read: a gauge and "Anuluj".
#include <wx/dialog.h>

class wxButton;
class wxGauge;

// Layout only: the controls and the one overridable handler.
class ProgressDlg : public wxDialog {
public:
    enum { ID_CANCEL_BUTTON = 1030 };
    explicit ProgressDlg(wxWindow* parent);

    wxGauge* gauge = nullptr;
    wxButton* cancelButton = nullptr;

protected:
    virtual void OnCancel(wxCommandEvent& event) { event.Skip(); }
};

class KelvorROProgressDlg : public ProgressDlg {
public:
    explicit KelvorROProgressDlg(wxWindow* parent);
    int cancelPressed = 0;

protected:
    void OnCancel(wxCommandEvent& event) override;
};
