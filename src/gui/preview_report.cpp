/*
 * Shows report lines in a virtual list and searches them line by line. The base dialog builds the
 * layout and binds the buttons and the Enter key to virtual handlers, which the derived dialog
 * overrides. The derived dialog keeps its own array of lines, which the list reads through a
 * pointer when it draws and which the search scans directly. The position and the upper-cased term
 * are kept between searches, so pressing the button again moves on from the last hit.
 */
#include "preview_report.h"

#include <locale.h>
#include <wctype.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "core/ui_text.h"
#include "messages.h"
#include "output/symbol_marker.h"

namespace {

// Upper case by Unicode rules whatever the process locale is: with LANG
// unset the C locale would leave Polish letters as they are.
wxString UpperText(const wxString& text) {
    // Created on the first call and kept for the life of the process, so later calls pay nothing
    // for it. Where the system has no C.UTF-8 locale, newlocale() gives 0 and the plain Upper()
    // takes over.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!utf8) return text.Upper();
    wxString out;
    out.reserve(text.length());
    // Maps one character to one character, so the length stays the same: "łódź" becomes "ŁÓDŹ".
    for (const wxUniChar c : text)
        out += static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c.GetValue()), utf8));
    return out;
}

}  // namespace

ROPreviewCtrl::ROPreviewCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxListCtrl(parent, id, pos, size, style) {}

// Only the pointer is kept, so the array must outlive its use by the list. The control stores the
// count separately, so call this again after adding or removing lines. Refresh() repaints even
// when the new count equals the old one.
void ROPreviewCtrl::SetLines(const wxArrayString* source) {
    lines = source;
    SetItemCount(lines ? static_cast<long>(lines->size()) : 0);
    Refresh();
}

wxString ROPreviewCtrl::OnGetItemText(long item, long) const {
    // The control's item count and the array can differ for a moment while the array is being
    // refilled; a row outside the array is drawn blank.
    if (!lines || item < 0 || static_cast<size_t>(item) >= lines->size()) return wxString();
    return (*lines)[static_cast<size_t>(item)];
}

PreviewReport::PreviewReport(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, TR("Podgląd raportu"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMAXIMIZE_BOX | wxRESIZE_BORDER) {
    auto* top = new wxFlexGridSizer(1, 2, 0, 0);
    top->AddGrowableCol(0);
    top->AddGrowableRow(0);
    top->SetFlexibleDirection(wxBOTH);

    list = new ROPreviewCtrl(this, ID_PREVIEW_LIST, wxDefaultPosition, wxDefaultSize,
                             wxLC_REPORT | wxLC_NO_HEADER | wxLC_VIRTUAL);
    list->InsertColumn(0, TR("Linia"), wxLIST_FORMAT_LEFT, 350);
    // Small enough that the search panel is never squeezed at the initial size.
    list->SetMinSize(wxSize(200, 200));
    list->SetFont(wxFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize(),
                         wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    top->Add(list, 0, wxEXPAND | wxALL, 1);

    auto* panel = new wxBoxSizer(wxVERTICAL);
    searchLabel = new wxStaticText(this, wxID_ANY, TR("Szukaj"));
    searchLabel->Wrap(-1);
    panel->Add(searchLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    auto* controls = new wxFlexGridSizer(4, 1, 0, 0);
    // Row 3 holds the close button. It takes the spare height, and wxALIGN_BOTTOM then keeps the
    // button at the foot of the panel.
    controls->AddGrowableRow(3);
    controls->SetFlexibleDirection(wxBOTH);
    searchText = new wxTextCtrl(this, ID_SEARCH_TEXT, wxString(), wxDefaultPosition,
                                wxDefaultSize, wxTE_PROCESS_ENTER);
    searchText->SetMinSize(wxSize(120, -1));
    controls->Add(searchText, 0, wxALL, 1);
    // The order matters: OnFind takes selection 0 as downwards and anything else as upwards.
    const wxString directions[] = {TR("W dół"), TR("W górę")};
    directionRadio = new wxRadioBox(this, ID_DIRECTION_RADIO, TR("Kierunek"), wxDefaultPosition,
                                    wxDefaultSize, 2, directions, 1, wxRA_SPECIFY_ROWS);
    directionRadio->SetSelection(0);
    controls->Add(directionRadio, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    findButton = new wxButton(this, ID_FIND_BUTTON, TR("Znajdź"));
    controls->Add(findButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    closeButton = new wxButton(this, wxID_ANY, TR("Zamknij"));
    controls->Add(closeButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_BOTTOM | wxALL, 5);
    panel->Add(controls, 1, wxEXPAND | wxALL, 5);
    top->Add(panel, 1, wxEXPAND | wxALL, 5);

    SetSizer(top);
    SetClientSize(521, 624);
    Layout();
    Centre(wxBOTH);

    // The pointers name base class methods, but these are virtual, so a click reaches the override
    // in the derived dialog.
    findButton->Bind(wxEVT_BUTTON, &PreviewReport::OnFind, this);
    closeButton->Bind(wxEVT_BUTTON, &PreviewReport::OnCloseClicked, this);
    // Enter in the field searches; Esc is "Zamknij".
    searchText->Bind(wxEVT_TEXT_ENTER, &PreviewReport::OnFind, this);
    // The button was created with wxID_ANY, so its real id has to be asked for.
    SetEscapeId(closeButton->GetId());
}

PreviewReport::~PreviewReport() {
    // The controls are still alive here, because wxWidgets destroys child windows later, in the
    // base class destructor.
    findButton->Unbind(wxEVT_BUTTON, &PreviewReport::OnFind, this);
    searchText->Unbind(wxEVT_TEXT_ENTER, &PreviewReport::OnFind, this);
    closeButton->Unbind(wxEVT_BUTTON, &PreviewReport::OnCloseClicked, this);
}

KelvorROPreviewReport::KelvorROPreviewReport(wxWindow* parent) : PreviewReport(parent) {}

void KelvorROPreviewReport::SetLines(const wxArrayString& reportLines) {
    lines.clear();
    lines.reserve(reportLines.size());
    // Markers are cleaned before storing, so the search sees the same text as the user.
    for (const wxString& line : reportLines) lines.Add(DropSymbolEscapes(line));
    list->SetLines(&lines);
}

void KelvorROPreviewReport::SelectFound(int line) {
    // The list allows several selected rows, so the old selection is cleared first; item -1 stands
    // for all rows.
    list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    current = line;
    list->EnsureVisible(line);
    list->SetItemState(line, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

// Starts beside the current line and walks in the chosen direction until a hit or a full round.
// With 10 lines and current at 3, a downward search tries 4 to 9, asks, then tries 0 to 2 and
// stops on reaching 3.
void KelvorROPreviewReport::OnFind(wxCommandEvent&) {
    const wxString text = searchText->GetValue();
    if (text.empty()) return;
    const wxString term = UpperText(text);
    // Both terms are upper-cased, so a change of case alone is not a new search. A new term clears
    // the highlight but leaves current, so the search goes on from there.
    if (term != lastSearch) list->SetItemState(-1, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    lastSearch = term;

    const int count = static_cast<int>(lines.size());
    const bool down = directionRadio->GetSelection() == 0;
    if (count > 0) {
        // A start past either end wraps here without a question; the question comes only when the
        // loop itself runs off an end.
        int n = down ? current + 1 : current - 1;
        if (n >= count) n = 0;
        if (n < 0) n = count - 1;
        for (;;) {
            if (UpperText(lines[static_cast<size_t>(n)]).Contains(term)) {
                SelectFound(n);
                return;
            }
            // The step sits inside the condition: the && moves n only for the chosen direction.
            if (down && ++n >= count) {
                if (!AskQuestion(this, TR("Osiągnięto koniec raportu. Czy rozpocząć "
                                          "wyszukiwanie od początku?"))) {
                    current = count - 1;
                    return;
                }
                n = 0;
            } else if (!down && --n < 0) {
                if (!AskQuestion(this, TR("Osiągnięto początek raportu. Czy rozpocząć "
                                          "wyszukiwanie od końca?"))) {
                    current = 0;
                    return;
                }
                n = count - 1;
            }
            if (n == current) break;
        }
    }
    ShowInformation(this, TR("Nie znaleziono więcej wystąpień tekstu."));
}

void KelvorROPreviewReport::OnCloseClicked(wxCommandEvent&) { EndModal(4); }
