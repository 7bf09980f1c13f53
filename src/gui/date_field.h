#pragma once
// A date field of our own: the text is dd.mm.rrrr and the drop-down calendar
// starts its weeks on Monday whatever the system's locale. The toolkit's
// picker follows the locale instead (12/15/26 and Sunday first on a desktop
// that only has en_US), and its GTK calendar cannot be told otherwise.
#include <wx/combo.h>
#include <wx/datetime.h>
#include <wx/stattext.h>

class DateField : public wxComboCtrl {
public:
    // The format of the text, for wxDateTime::Format.
    static wxString TextFormat() { return wxString(L"%d.%m.%Y"); }

    DateField(wxWindow* parent, wxWindowID id, const wxDateTime& date = wxDateTime::Today());

    // The date shown; while the text is not a whole date, the last one it was.
    wxDateTime GetDate() const { return date; }
    // Shows a date without telling anyone (as wxDatePickerCtrl::SetValue).
    void SetDate(const wxDateTime& value);

    // The label's Alt+letter brings the focus to the date's text. GTK
    // passes a label's letter only to a control that takes the focus
    // itself, and the text inside this one does, not the field.
    void TakeAcceleratorOf(wxStaticText* label);

    // Reads a whole "dd.mm.rrrr" text; false for anything else.
    static bool ParseText(const wxString& text, wxDateTime& out);

private:
    void OnText(wxCommandEvent& event);
    void OnTextFocusLost(wxFocusEvent& event);

    wxDateTime date;
};
