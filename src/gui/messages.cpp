#include "messages.h"

#include "core/ui_text.h"

#include <wx/msgdlg.h>
#include <wx/stockitem.h>

#include <cstdio>
#include <unistd.h>

namespace {

int Show(wxWindow* parent, const wxString& text, const wxString& title, long style) {
    wxMessageDialog dialog(parent, text, title, style);
    // GTK's stock buttons follow the system locale, which may lack Polish;
    // the labels from the toolkit's catalog are Polish either way.
    if (style & wxYES_NO)
        dialog.SetYesNoLabels(wxGetStockLabel(wxID_YES), wxGetStockLabel(wxID_NO));
    else
        dialog.SetOKLabel(wxGetStockLabel(wxID_OK));
    return dialog.ShowModal();
}

}  // namespace

void ShowError(wxWindow* parent, const wxString& text) {
    Show(parent, text, TR("Błąd"), wxOK | wxICON_ERROR);
}

void ShowInformation(wxWindow* parent, const wxString& text) {
    Show(parent, text, TR("Informacja"), wxOK | wxICON_INFORMATION);
}

void ShowWarning(wxWindow* parent, const wxString& text) {
    Show(parent, text, TR("Ostrzeżenie"), wxOK | wxICON_WARNING);
}

bool AskQuestion(wxWindow* parent, const wxString& text, bool defaultYes) {
    const long style = wxYES_NO | wxICON_QUESTION | (defaultYes ? 0 : wxNO_DEFAULT);
    return Show(parent, text, TR("Pytanie"), style) == wxID_YES;
}

void ShowFatalAndExit(const wxString& text, int exitCode) {
    Show(nullptr, text, TR("Błąd krytyczny"), wxOK | wxICON_ERROR);
    std::fflush(nullptr);
    // No destructors or library clean-up: the windows are still alive.
    ::_exit(exitCode);
}
