#pragma once
// Every message box of the program goes through here: one place for the
// titles, buttons and icons, and modal dialogs that tests can answer with a
// wxModalDialogHook.
#include <wx/string.h>

class wxWindow;

// "Błąd", OK, error icon.
void ShowError(wxWindow* parent, const wxString& text);
// "Informacja", OK, information icon.
void ShowInformation(wxWindow* parent, const wxString& text);
// "Ostrzeżenie", OK, warning icon: the command went on, but the user must know.
void ShowWarning(wxWindow* parent, const wxString& text);
// "Pytanie", Yes and No, question icon; true only for Yes. With defaultYes
// false, No is the button Enter presses.
bool AskQuestion(wxWindow* parent, const wxString& text, bool defaultYes = true);
// "Błąd krytyczny" without a parent; once dismissed the process ends at once
// with `exitCode`, without any clean-up.
[[noreturn]] void ShowFatalAndExit(const wxString& text, int exitCode);
