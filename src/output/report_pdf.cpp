/*
 * Lays a report out in three columns per page on top of the PDF base class. Plain lines are
 * gathered and written in one call; a line with a symbol marker first flushes them, then goes out
 * as text, drawn symbol and text. Column changes happen inside the page-break hook, which moves
 * margins and position and lets a new page start only after the third column.
 */
#include "report_pdf.h"

#include <wx/filename.h>

#include "core/ui_text.h"
#include "output/symbol_marker.h"

namespace {

constexpr double kPageMargin = 10;
constexpr double kColumnPitch = 63;
// Text stops 1 mm before the next column's separator line; a longer line
// wraps inside its column instead of running into the next one.
constexpr double kColumnText = kColumnPitch - 1;
constexpr double kBottomMargin = 13;
constexpr double kLineHeight = 2.8;
constexpr double kFontSize = 7;
constexpr double kSymbolAdvance = 280.0 / 85;

// With a label the margin is 20, because Header puts the label 10 mm above it.
double TopMargin(bool withLabel) { return withLabel ? 20 : 10; }

}  // namespace

// For c = 1 the left margin is 10 + 63 = 73 and the right one 210 - 73 - 62 = 75, so text ends at
// 135.
void MyPdfDocument::StartColumn(int c) {
    column = c;
    const double left = kPageMargin + kColumnPitch * c;
    SetLeftMargin(left);
    SetRightMargin(GetPageWidth() - left - kColumnText);
    SetXY(left, GetTopMargin());
}

void MyPdfDocument::Header() {
    if (documentLabel.empty()) return;
    const double top = GetTopMargin();
    SetXY(kPageMargin, top - 10);
    // The cell is 210 - 20 - 10 = 180 wide from x = 10, so the label ends near 190.
    Cell(GetPageWidth() - 2 * kPageMargin - 10, 3, documentLabel, 0, PdfAlign::Right);
    SetXY(GetLeftMargin(), top);
}

void MyPdfDocument::Footer() {
    SetXY(GetPageWidth() - 50, GetPageHeight() - 12);
    Cell(40, 3,
         wxString::Format(PL("Strona %d"), PageNo()) + PL(" z {nb}"), 0, PdfAlign::Left);
}

bool MyPdfDocument::AcceptPageBreak() {
    if (column < 2) {
        StartColumn(column + 1);
        // For column 1 this is 10 + 63 - 1 = 72, 1 mm left of that column's margin.
        const double x = kPageMargin + kColumnPitch * column - 1;
        Line(x, GetTopMargin(), x, GetPageHeight() - kBottomMargin);
        return false;
    }
    // Margins go back to the first column before the caller starts the page.
    StartColumn(0);
    return true;
}

void MyPdfDocument::DrawSymbol() {
    // A marker at the start of a line may be the first thing past the bottom.
    CheckPageBreak(kLineHeight);
    // Read after the break check, which may have moved the position to another column.
    const double X = GetX();
    const double Y = GetY();
    const double B = Y + 168.0 / 85;
    const double T = B - 140.0 / 85;
    // The shape is given in 85ths of a millimetre: u(70) is about 0.82 mm.
    const auto u = [](double v) { return v / 85; };
    const PdfLineStyle saved = GetLineStyle();
    PdfLineStyle round = saved;
    round.cap = PdfLineStyle::CapRound;
    round.join = PdfLineStyle::JoinRound;
    SetLineStyle(round);
    Line(X, B, X + u(70), T);
    Line(X + u(56), B, X + u(126), T);
    Line(X + u(56), B, X + u(168), B);
    Line(X + u(28), T, X + u(231), T);
    Line(X + u(36.4), B - u(70), X + u(203), B - u(70));
    Line(X + u(210), B - u(72.8), X + u(236.6), B - u(133));
    SetX(X + kSymbolAdvance);
    // Column separators use the current style too, so the round caps must not stay set.
    SetLineStyle(saved);
}

SaveResult SaveReportPdf(const wxString& path, const wxArrayString& lines,
                         const wxString& documentLabel, const wxString& fontDir) {
    MyPdfDocument pdf;
    pdf.SetDocumentLabel(documentLabel);
    const wxString description = wxFileName(fontDir, PL("luximr.xml")).GetFullPath();
    // Without the font nothing has been written yet, so an existing file is untouched.
    if (!pdf.AddFont(PL("LuxiMono"), description)) return SaveResult::CannotCreate;
    pdf.SetAutoPageBreak(true, kBottomMargin);
    pdf.AliasNbPages(PL("{nb}"));
    pdf.SetFont(PL("LuxiMono"), kFontSize);
    pdf.SetTopMargin(TopMargin(!documentLabel.empty()));
    pdf.SetRightMargin(pdf.GetPageWidth() - kPageMargin - kColumnText);
    pdf.AddPage();
    pdf.SetXY(kPageMargin, pdf.GetTopMargin());

    wxString pending;
    for (const wxString& line : lines) {
        const int marker = FindSymbolMarker(line);
        if (marker == wxNOT_FOUND) {
            pending += line;
            pending += L'\n';
            continue;
        }
        // Gathered lines must be placed first, since the symbol is drawn wherever the last Write
        // ended.
        if (!pending.empty()) {
            pdf.Write(kLineHeight, pending);
            pending.clear();
        }
        pdf.Write(kLineHeight, TextBeforeSymbol(line, marker));
        pdf.DrawSymbol();
        pdf.Write(kLineHeight, TextAfterSymbol(line, marker) + L'\n');
    }
    if (!pending.empty()) pdf.Write(kLineHeight, pending);
    return pdf.SaveAsFile(path);
}
