#include "report_printout.h"

#include <wx/dcprint.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <cmath>

#include "core/ui_text.h"
#include "gtk_print_job.h"
#include "output/symbol_marker.h"

namespace {

const int kColumns = 3;
const double kTextPoints = 7;
// Metrics of the face named below, in ems: measuring them on a screen DC
// mixes the DC's idea of a point with pango's and came out 8 % small.
const double kAdvancePerEm = 1233.0 / 2048;
const double kLinePerEm = (1901.0 + 483.0) / 2048;
const int kUnitsPerMm = 100;
// Room left under the last row of a column.
const double kColumnFootMm = 2;
// Clear space between a column's widest text and the separator line, on
// each side of the line.
const double kColumnGapMm = 1;
// Pen widths are given in pixels of a 96 dpi screen, the unit of the
// preview's mapping, and kept that thick on paper.
const double kScreenPixelMm = 25.4 / 96;

wxFont FixedPitchFont(double points) {
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_MODERN).FaceName(PL("DejaVu Sans Mono")));
}

double PointsToMm(double points) { return points * 25.4 / 72; }

double LinePitchMm() { return kLinePerEm * PointsToMm(kTextPoints); }

// The page setup's printable height: page breaks follow from the paper and
// margins alone, so the preview at any zoom and the printer agree on them.
double PrintableHeightMm(const wxPageSetupDialogData& setup) {
    const wxSize paper = setup.GetPaperSize();
    return paper.y - setup.GetMarginTopLeft().y - setup.GetMarginBottomRight().y;
}

}  // namespace

ROPrintout::ROPrintout(const wxString& title, const wxArrayString& reportLines,
                       const wxPageSetupDialogData& pageSetup, const wxString& documentLabel)
    : wxPrintout(title), lines(reportLines), pageSetupData(pageSetup), label(documentLabel) {}

double ROPrintout::UnitsPerMm() {
    int widthMm = 0, heightMm = 0;
    GetPageSizeMM(&widthMm, &heightMm);
    const wxRect paper = GetLogicalPaperRect();
    return widthMm > 0 ? static_cast<double>(paper.width) / widthMm : 1;
}

wxFont ROPrintout::ReportFont(double points) {
    wxFont font = FixedPitchFont(points);
    wxDC* dc = GetDC();
    if (!dc) return font;
    const wxString sample(L'M', 40);
    const double wanted = 40 * kAdvancePerEm * PointsToMm(points) * UnitsPerMm();
    if (wanted <= 0) return font;
    // Scale by the measured width until it is the wanted one. Glyph
    // advances snap to whole logical units (on a screen to whole pixels), so
    // the width does not follow the size smoothly: keep the largest size that
    // was not too wide, or step down until one is not.
    const auto width = [&](double size) {
        font.SetFractionalPointSize(size);
        dc->SetFont(font);
        return dc->GetTextExtent(sample).x;
    };
    double size = points, fit = 0;
    for (int step = 0; step < 8; ++step) {
        const wxCoord measured = width(size);
        if (measured <= 0) return FixedPitchFont(points);
        if (measured <= wanted * 1.02) fit = std::max(fit, size);
        if (std::abs(measured - wanted) <= wanted * 0.005) break;
        size *= wanted / measured;
    }
    for (int step = 0; fit == 0 && step < 10; ++step) {
        size *= 0.97;
        if (width(size) <= wanted * 1.02) fit = size;
    }
    font.SetFractionalPointSize(fit > 0 ? fit : size);
    return font;
}

wxRect ROPrintout::MapPage() {
    // On paper, logical units of 0.01 mm: GTK's printer context rounds every
    // glyph advance to a whole logical unit, which at screen pixels spread
    // 7 pt text by 7 %. A screen snaps glyphs to its pixels anyway.
    const wxSize paper = pageSetupData.GetPaperSize();
    const wxPoint topLeft = pageSetupData.GetMarginTopLeft();
    const wxPoint bottomRight = pageSetupData.GetMarginBottomRight();
    const wxSize area((paper.x - topLeft.x - bottomRight.x) * kUnitsPerMm,
                      (paper.y - topLeft.y - bottomRight.y) * kUnitsPerMm);
    const wxDC* dc = GetDC();
    if (dc && dc->IsKindOf(wxCLASSINFO(wxPrinterDC)) && area.x > 0 && area.y > 0)
        FitThisSizeToPageMargins(area, pageSetupData);
    else
        MapScreenSizeToPageMargins(pageSetupData);
    return GetLogicalPageMarginsRect(pageSetupData);
}

double ROPrintout::LineHeight() { return LinePitchMm() * UnitsPerMm(); }

int ROPrintout::PenWidth(double screenPixels) {
    return std::max(1, static_cast<int>(std::lround(screenPixels * kScreenPixelMm * UnitsPerMm())));
}

void ROPrintout::Layout() {
    linesPerColumn = std::max(
        1, static_cast<int>((PrintableHeightMm(pageSetupData) - kColumnFootMm) / LinePitchMm()));
    // No last page without a line when the report fills its pages exactly.
    const size_t perPage = static_cast<size_t>(linesPerColumn) * kColumns;
    pageCount = std::max<int>(1, static_cast<int>((lines.size() + perPage - 1) / perPage));
}

void ROPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
    Layout();
    *minPage = 1;
    *maxPage = pageCount;
    // All pages: a range of 1 to 1 made every later print from the same
    // preview print only the first page.
    *pageFrom = 1;
    *pageTo = pageCount;
}

bool ROPrintout::HasPage(int page) { return page >= 1 && page <= pageCount; }

bool ROPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc) return false;
    const wxRect area = MapPage();
    const int W = area.width;
    const int H = area.height;
    const wxFont font = ReportFont(kTextPoints);
    dc->SetFont(font);
    const double h = LineHeight();
    // Printer contexts start without a pen, which draws nothing.
    dc->SetPen(wxPen(*wxBLACK, PenWidth(1), wxPENSTYLE_SOLID));

    const size_t first = static_cast<size_t>(page - 1) * linesPerColumn * kColumns;
    const size_t last = std::min(lines.size(), first + static_cast<size_t>(linesPerColumn) * kColumns);
    // Columns and separators follow the text as drawn, not a third of the
    // page: 40 characters of 7 pt leave a 180 mm wide area almost no room,
    // and a line at a fixed place struck the last character of every line.
    // When the three columns with their gaps are wider than the printable
    // area they spread evenly into both side margins.
    const int textWidth = ColumnTextWidth(*dc, first, last);
    const int gap = std::max(1, static_cast<int>(std::lround(kColumnGapMm * UnitsPerMm())));
    const int pitch = textWidth + 2 * gap;
    const int left = std::min(0, (W - (kColumns * textWidth + 2 * (kColumns - 1) * gap)) / 2);

    size_t i = first;
    int c = 0, r = 0;
    while (i < last) {
        const int x = left + c * pitch;
        const int y = static_cast<int>(r * h);
        const wxString& line = lines[i];
        const int marker = FindSymbolMarker(line);
        if (marker == wxNOT_FOUND) {
            dc->DrawText(line, x, y);
        } else {
            const wxString before = TextBeforeSymbol(line, marker);
            dc->DrawText(before, x, y);
            const int symbolX = x + dc->GetTextExtent(before).x;
            const int width = DrawSymbol(*dc, symbolX, y, font);
            dc->DrawText(TextAfterSymbol(line, marker), symbolX + width, y);
        }
        if (++r == linesPerColumn) {
            ++c;
            r = 0;
            if (c < kColumns && i + 1 < last) {
                const int lineX = left + c * pitch - gap;
                dc->DrawLine(lineX, 0, lineX, H);
            }
        }
        ++i;
    }

    dc->SetFont(ReportFont(9));
    dc->DrawText(wxString::Format(TR("Strona %d z %d"), page, pageCount), (4 * W) / 5, H + 2);
    if (!label.empty())
        dc->DrawText(label, W - dc->GetTextExtent(label).x, static_cast<int>(-2 * h));
    return true;
}

int ROPrintout::ColumnTextWidth(wxDC& dc, size_t first, size_t last) {
    // A full report line is 40 characters; a symbol takes at most the room
    // of the two characters that mark it.
    int widest = dc.GetTextExtent(wxString(L'M', 40)).x;
    for (size_t i = first; i < last; ++i) {
        const wxString& line = lines[i];
        const int marker = FindSymbolMarker(line);
        const wxString shown = marker == wxNOT_FOUND ? line
                                                     : TextBeforeSymbol(line, marker) + PL("  ") +
                                                           TextAfterSymbol(line, marker);
        widest = std::max(widest, dc.GetTextExtent(shown).x);
    }
    return widest;
}

int ROPrintout::DrawSymbol(wxDC& dc, int x0, int y, const wxFont& font) {
    dc.SetFont(font);
    wxCoord w = 0, height = 0, descent = 0, leading = 0;
    dc.GetTextExtent(PL("AyWz"), &w, &height, &descent, &leading);
    const double d = height - descent - leading;
    const double s = d / 1.5;
    const double y0 = y + d * 0.25;
    // Drawn at a tenth of the scale for precision.
    const double u = 10 * s;
    const int gx = static_cast<int>(10 * x0 + 0.1 * u);
    const int b = static_cast<int>(10 * y0 + 1.1 * u);
    const auto at = [u](double v) { return static_cast<int>(v * u); };

    // Widths at the tenth scale, measured before it is set.
    const int thin = PenWidth(3), thick = PenWidth(4);
    double sx = 1, sy = 1;
    dc.GetUserScale(&sx, &sy);
    const wxPen saved = dc.GetPen();
    dc.SetUserScale(sx / 10, sy / 10);
    wxPen pen(*wxBLACK, thin, wxPENSTYLE_SOLID);
    dc.SetPen(pen);
    dc.DrawLine(gx, b, gx + at(0.5), b - at(1));
    dc.DrawLine(gx + at(0.4), b, gx + at(0.9), b - at(1));
    dc.DrawLine(gx + at(0.4), b, gx + at(1.2), b);
    dc.DrawLine(gx + at(0.2), b - at(1), gx + at(1.65), b - at(1));
    dc.DrawLine(gx + at(0.26), b - at(0.5), gx + at(1.45), b - at(0.5));
    dc.DrawLine(gx + at(1.5), b - at(0.52), gx + at(1.69), b - at(0.95));
    pen.SetWidth(thick);
    dc.SetPen(pen);
    dc.DrawEllipticArc(gx + at(1.6), b - at(1), at(0.1), at(0.1), -30, 90);
    dc.DrawEllipticArc(gx + at(1.42), b - at(0.58), at(0.1), at(0.1), -30, -90);
    dc.SetUserScale(sx, sy);
    dc.SetPen(saved);
    return static_cast<int>(1.9 * s);
}

ReportPrintPreview::ReportPrintPreview(wxPrintout* preview, wxPrintout* print,
                                       wxPrintData& printData)
    : wxPrintPreview(preview, print, &printData), printData(printData) {}

bool ReportPrintPreview::Print(bool interactive) {
    wxPrintout* printout = GetPrintoutForPrinting();
    if (!printout) return false;
    return RunPrintJob(GetFrame(), *printout, printData,
                       interactive ? PrintPrompt::Dialog : PrintPrompt::Silent)
        .printed;
}

void ReportPrintPreview::SetZoom(int percent) {
    wxPrintPreview::SetZoom(percent);
    if (zoomChosen) zoomChosen(percent);
}

myPreviewFrame::myPreviewFrame(wxPrintPreview* preview, wxWindow* parent, const wxString& title,
                               const wxPoint& pos, const wxSize& size)
    : wxPreviewFrame(preview, parent, title, pos, size), printPreview(preview) {
    Bind(wxEVT_CHAR_HOOK, &myPreviewFrame::OnCharHook, this);
}

void myPreviewFrame::CreateControlBar() {
    m_controlBar = new wxPreviewControlBar(
        m_printPreview,
        wxPREVIEW_PRINT | wxPREVIEW_PREVIOUS | wxPREVIEW_NEXT | wxPREVIEW_ZOOM | wxPREVIEW_FIRST |
            wxPREVIEW_LAST,
        this, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, PL("panel"));
    m_controlBar->CreateButtons();
}

void myPreviewFrame::SetZoom(int percent) {
    if (m_controlBar) m_controlBar->SetZoomControl(percent);
    printPreview->SetZoom(percent);
}

void myPreviewFrame::OnCharHook(wxKeyEvent& event) {
    // Wherever the focus is (the zoom list takes it after a choice).
    const int page = printPreview->GetCurrentPage();
    switch (event.GetKeyCode()) {
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN:
            if (page < printPreview->GetMaxPage()) printPreview->SetCurrentPage(page + 1);
            return;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP:
            if (page > printPreview->GetMinPage()) printPreview->SetCurrentPage(page - 1);
            return;
        default:
            event.Skip();
    }
}

myPreviewFrame* OpenPreviewFrame(wxWindow* parent, wxPrintPreview* preview, int zoom) {
    if (!preview->IsOk()) {
        delete preview;
        wxMessageDialog box(nullptr,
                            TR("Problem z utworzeniem podglądu.\nProszę sprawdzić ustawienia "
                               "drukarki?"),
                            TR("Podgląd"), wxOK | wxICON_NONE);
        box.ShowModal();
        return nullptr;
    }
    auto* frame = new myPreviewFrame(preview, parent, TR("Podgląd wydruku"), wxPoint(100, 100),
                                     wxSize(600, 650));
    frame->Centre(wxBOTH);
    frame->InitializeWithModality(wxPreviewFrame_AppModal);
    frame->SetZoom(zoom);
    frame->Show();
    frame->Maximize();
    return frame;
}

void ShowPrintPreview(wxWindow* parent, const wxArrayString& reportLines, wxPrintData& printData,
                      const wxPageSetupDialogData& pageSetup, const wxString& documentLabel,
                      int zoom, std::function<void(int)> zoomChosen) {
    const wxString title = TR("Podgląd wydruku");
    auto* preview =
        new ReportPrintPreview(new ROPrintout(title, reportLines, pageSetup, documentLabel),
                               new ROPrintout(title, reportLines, pageSetup, documentLabel),
                               printData);
    // Only the user's choices are heard, not the opening zoom.
    if (OpenPreviewFrame(parent, preview, zoom)) preview->zoomChosen = std::move(zoomChosen);
}
