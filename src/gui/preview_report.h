#pragma once
// "Podgląd raportu": the report in a virtual list with a fixed-pitch font and
// a search panel. PreviewReport holds the layout, KelvorROPreviewReport the
// behaviour.
#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Draws its rows from a line array it does not own.
class ROPreviewCtrl : public wxListCtrl {
public:
    ROPreviewCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                  long style);
    // Sets the item count to the number of lines; null shows nothing.
    void SetLines(const wxArrayString* source);

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    const wxArrayString* lines = nullptr;
};

class PreviewReport : public wxDialog {
public:
    enum {
        ID_PREVIEW_DIALOG = 1031,
        ID_PREVIEW_LIST,
        ID_SEARCH_TEXT,
        ID_DIRECTION_RADIO,
        ID_FIND_BUTTON,
    };

    explicit PreviewReport(wxWindow* parent, wxWindowID id = ID_PREVIEW_DIALOG);
    ~PreviewReport() override;

protected:
    ROPreviewCtrl* list;
    wxStaticText* searchLabel;
    wxTextCtrl* searchText;
    wxRadioBox* directionRadio;
    wxButton* findButton;
    wxButton* closeButton;

    virtual void OnFind(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCloseClicked(wxCommandEvent& event) { event.Skip(); }
};

class KelvorROPreviewReport : public PreviewReport {
public:
    explicit KelvorROPreviewReport(wxWindow* parent);

    // Shows a copy of the report with the ESC ESC of symbol markers dropped.
    void SetLines(const wxArrayString& reportLines);

protected:
    // Finds the next line other than the current one that holds the search
    // text, case-insensitive, asking before it wraps around.
    void OnFind(wxCommandEvent& event) override;
    // Ends the modal loop with 4.
    void OnCloseClicked(wxCommandEvent& event) override;

    wxString lastSearch;
    wxArrayString lines;
    int current = 0;

private:
    void SelectFound(int line);
};
