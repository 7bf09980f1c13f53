#pragma once
// The progress window of a device read: what it is doing, a gauge, how far
// it is and how long it may still take, a note, and "Anuluj".
#include "read_progress_text.h"

#include <wx/dialog.h>

class wxButton;
class wxGauge;
class wxStaticText;

// Layout only: the controls and the one overridable handler.
class ProgressDlg : public wxDialog {
public:
    enum { ID_CANCEL_BUTTON = 1030 };
    explicit ProgressDlg(wxWindow* parent);

    wxStaticText* phaseText = nullptr;
    wxGauge* gauge = nullptr;
    wxStaticText* amountText = nullptr;
    wxStaticText* heldText = nullptr;  // how much is read; the data file while it is saved
    wxStaticText* noteText = nullptr;  // "wznowiono odczyt: …", the read's own note
    wxButton* cancelButton = nullptr;

protected:
    virtual void OnCancel(wxCommandEvent& event) { event.Skip(); }
};

class KelvorROProgressDlg : public ProgressDlg {
public:
    explicit KelvorROProgressDlg(wxWindow* parent);
    int cancelPressed = 0;
    // Shows the texts; the dialog grows to fit a longer note.
    void ShowTexts(const ReadProgressTexts& texts);

protected:
    void OnCancel(wxCommandEvent& event) override;
};
