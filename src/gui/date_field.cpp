/*
 * Implements a date field as a combo control whose popup is a calendar. Text and calendar exchange
 * dates as text in one format: ParseText reads it for typing, for the popup and on loss of focus.
 * The member date keeps the last whole date, and a change event goes out when the text gives
 * another day.
 */
#include "date_field.h"

#include <wx/dateevt.h>
#include <wx/calctrl.h>
#include <wx/generic/calctrlg.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <gtk/gtk.h>

namespace {

// The generic calendar honours wxCAL_MONDAY_FIRST; GTK's own does not.
class CalendarPopup : public wxGenericCalendarCtrl, public wxComboPopup {
public:
    bool Create(wxWindow* parent) override {
        if (!wxGenericCalendarCtrl::Create(parent, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                           wxCAL_MONDAY_FIRST | wxCAL_SHOW_HOLIDAYS |
                                               wxCAL_SEQUENTIAL_MONTH_SELECTION | wxBORDER_SIMPLE))
            return false;
        Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent&) { Dismiss(); });
        // One click on a day chooses it, as in the toolkit's picker.
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            event.Skip();
            // Dismiss waits until the click has been handled, so the calendar has already selected
            // the day.
            if (HitTest(event.GetPosition()) == wxCAL_HITTEST_DAY) CallAfter([this] { Dismiss(); });
        });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            // Other keys go on to the calendar, which moves its selection with them.
            if (event.GetKeyCode() == WXK_ESCAPE && !event.HasModifiers())
                Dismiss();
            else
                event.Skip();
        });
        return true;
    }
    wxWindow* GetControl() override { return this; }
    void SetStringValue(const wxString& text) override {
        wxDateTime parsed;
        // Text that is no whole date leaves the calendar on the day it had.
        if (DateField::ParseText(text, parsed)) SetDate(parsed);
    }
    // The field takes this text when the popup closes, so it must be one that ParseText reads.
    wxString GetStringValue() const override { return GetDate().Format(DateField::TextFormat()); }
    wxSize GetAdjustedSize(int minWidth, int, int) override {
        const wxSize best = GetBestSize();
        return wxSize(std::max(best.x, minWidth), best.y);
    }
};

}  // namespace

DateField::DateField(wxWindow* parent, wxWindowID id, const wxDateTime& initial)
    : wxComboCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0), date(initial) {
    SetPopupControl(new CalendarPopup);
    // ChangeValue sends no text event, so setting the start date reports no change.
    ChangeValue(date.Format(TextFormat()));
    // Room for the widest date besides the button.
    const int textWidth = GetTextExtent(L"00.00.0000").x;
    SetMinSize(wxSize(GetSizeFromTextSize(textWidth).x + GetButtonSize().x, -1));
    Bind(wxEVT_TEXT, &DateField::OnText, this);
    if (GetTextCtrl()) GetTextCtrl()->Bind(wxEVT_KILL_FOCUS, &DateField::OnTextFocusLost, this);
}

void DateField::SetDate(const wxDateTime& value) {
    if (!value.IsValid()) return;
    date = value;
    ChangeValue(date.Format(TextFormat()));
}

void DateField::TakeAcceleratorOf(wxStaticText* label) {
    gtk_label_set_mnemonic_widget(GTK_LABEL(label->GetHandle()), GetTextCtrl()->GetHandle());
}

bool DateField::ParseText(const wxString& text, wxDateTime& out) {
    wxDateTime parsed;
    wxString::const_iterator end;
    const wxString trimmed = wxString(text).Trim().Trim(false);
    // The whole text has to be used up: 12.03.2026x stops before the x and fails. A year typed as
    // far as 202 is below 1000 and fails too.
    if (!parsed.ParseFormat(trimmed, TextFormat(), wxDateTime(1, wxDateTime::Jan, 2000), &end) ||
        end != trimmed.end() || parsed.GetYear() < 1000)
        return false;
    out = parsed;
    return true;
}

// Typing or a day picked in the calendar: a whole date is taken at once.
void DateField::OnText(wxCommandEvent& event) {
    event.Skip();
    wxDateTime parsed;
    // The same day again raises no event.
    if (!ParseText(GetValue(), parsed) || parsed.IsSameDate(date)) return;
    // Stored before the event goes out, so a handler that calls GetDate sees the new day.
    date = parsed;
    wxDateEvent changed(this, date, wxEVT_DATE_CHANGED);
    ProcessWindowEvent(changed);
}

// A half-typed date is not left behind: the field shows its date again.
void DateField::OnTextFocusLost(wxFocusEvent& event) {
    event.Skip();
    wxDateTime parsed;
    if (!ParseText(GetValue(), parsed)) ChangeValue(date.Format(TextFormat()));
}
