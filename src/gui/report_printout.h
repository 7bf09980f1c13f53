#pragma once
// "Wydruk raportu": the report on paper in three columns of a small
// fixed-pitch font, through a print preview window from which it is printed.
#include <wx/arrstr.h>
#include <wx/cmndata.h>
#include <wx/print.h>

#include <functional>

class wxPreviewControlBar;

class ROPrintout : public wxPrintout {
public:
    // The lines and page setup are not owned and must outlive the printout.
    ROPrintout(const wxString& title, const wxArrayString& reportLines,
               const wxPageSetupDialogData& pageSetup, const wxString& documentLabel);

    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    // Lays the pages out for the current drawing context.
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;

    int LinesPerColumn() const { return linesPerColumn; }
    int PageCount() const { return pageCount; }
    // The report font of the given size in points on the current page
    // mapping: drawing contexts do not agree on what a point is once the
    // mapping is set, so the size is measured and corrected by hand.
    wxFont ReportFont(double points);
    // Logical units per millimetre of paper under the current mapping.
    double UnitsPerMm();
    // Distance of two report rows in logical units: a fixed length on paper.
    double LineHeight();
    // Logical pen width as thick as the given pixels of a 96 dpi screen.
    int PenWidth(double screenPixels);

private:
    wxRect MapPage();
    void Layout();
    // The widest of the report lines first..last as drawn, and never less
    // than a full line.
    int ColumnTextWidth(wxDC& dc, size_t first, size_t last);
    // Returns the symbol's width.
    int DrawSymbol(wxDC& dc, int x0, int y, const wxFont& font);

    const wxArrayString& lines;
    const wxPageSetupDialogData& pageSetupData;
    int linesPerColumn = 1;
    int pageCount = 1;
    wxString label;
};

// The preview of a report: printing goes through GTK's print operation with
// the whole document (page ranges), and every zoom the user chooses is
// passed to `zoomChosen` (remembered for the next preview).
class ReportPrintPreview : public wxPrintPreview {
public:
    ReportPrintPreview(wxPrintout* preview, wxPrintout* print, wxPrintData& printData);

    bool Print(bool interactive) override;
    void SetZoom(int percent) override;

    std::function<void(int)> zoomChosen;

private:
    wxPrintData& printData;
};

// The preview window. It keeps the zoom the user chose for its whole life;
// PgDn and PgUp turn the pages.
class myPreviewFrame : public wxPreviewFrame {
public:
    myPreviewFrame(wxPrintPreview* preview, wxWindow* parent, const wxString& title,
                   const wxPoint& pos, const wxSize& size);

    void SetZoom(int percent);

protected:
    void CreateControlBar() override;

private:
    void OnCharHook(wxKeyEvent& event);

    wxPrintPreview* printPreview;
};

// The zoom a preview opens at when none was remembered.
constexpr int kDefaultPreviewZoom = 200;

// The handler of "Wydruk raportu": opens the preview window for the report,
// application-modal and maximised, at `zoom`, or shows why it cannot.
// `zoomChosen` hears each zoom the user picks.
void ShowPrintPreview(wxWindow* parent, const wxArrayString& reportLines, wxPrintData& printData,
                      const wxPageSetupDialogData& pageSetup, const wxString& documentLabel,
                      int zoom, std::function<void(int)> zoomChosen);
// The part of it after the preview is made: null (and the message, and the
// preview deleted) when the preview is not usable.
myPreviewFrame* OpenPreviewFrame(wxWindow* parent, wxPrintPreview* preview,
                                 int zoom = kDefaultPreviewZoom);
