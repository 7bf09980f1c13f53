#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/ffile.h>

#include <regex>
#include <string>

#include "core/ui_text.h"
#include "gtk_file_print.h"
#include "message_answers.h"
#include "report_printout.h"

namespace {

wxArrayString NumberedLines(int count) {
    wxArrayString lines;
    for (int i = 0; i < count; ++i)
        lines.Add(wxString::Format(PL("L%05d ŁĄCZNA NALEŻNOŚĆ          123,45"), i));
    return lines;
}

wxPageSetupDialogData A4WithMargins() {
    wxPrintData print;
    print.SetPaperId(wxPAPER_A4);
    wxPageSetupDialogData setup(print);
    setup.SetPaperSize(wxSize(210, 297));
    setup.SetMarginTopLeft(wxPoint(15, 15));
    setup.SetMarginBottomRight(wxPoint(15, 15));
    return setup;
}

// An A4 page at 96 dpi drawn into an SVG file, read back as text.
class SvgPage {
public:
    explicit SvgPage(ROPrintout& printout, const std::string& name) : path(name) {
        dc = new wxSVGFileDC(wxString::FromUTF8(path), 794, 1123, 96);
        printout.SetDC(dc);
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(96, 96);
        printout.SetPageSizePixels(794, 1123);
        printout.SetPaperRectPixels(wxRect(0, 0, 794, 1123));
        printout.SetPageSizeMM(210, 297);
    }
    ~SvgPage() { delete dc; }
    std::string Finish() {
        delete dc;
        dc = nullptr;
        wxFFile f(wxString::FromUTF8(path), wxString::FromAscii("rb"));
        wxString text;
        f.ReadAll(&text, wxConvUTF8);
        return text.utf8_string();
    }
    wxSVGFileDC* dc;

private:
    std::string path;
};

int Count(const std::string& text, const std::regex& re) {
    return static_cast<int>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

TEST(ReportPrintout, PagesHoldThreeColumnsAndTheLastOneIsNeverEmpty) {
    const wxPageSetupDialogData setup = A4WithMargins();
    wxArrayString lines;
    ROPrintout printout(PL("Podgląd wydruku"), lines, setup, wxString());
    SvgPage page(printout, "printout_layout.svg");
    int minPage, maxPage, from, to;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 1);  // an empty report still has its page
    EXPECT_EQ(from, 1);
    const int perColumn = printout.LinesPerColumn();
    EXPECT_GT(perColumn, 60);  // 7 points on a 267 mm high printable area

    const struct {
        int lines, pages;
    } cases[] = {{1, 1}, {3 * perColumn, 1}, {3 * perColumn + 1, 2}, {6 * perColumn, 2}};
    for (const auto& c : cases) {
        lines = NumberedLines(c.lines);
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        EXPECT_EQ(printout.LinesPerColumn(), perColumn);
        EXPECT_EQ(maxPage, c.pages) << c.lines;
        EXPECT_EQ(to, c.pages) << "every page is selected for printing";
        EXPECT_TRUE(printout.HasPage(c.pages));
        EXPECT_FALSE(printout.HasPage(c.pages + 1));
        EXPECT_FALSE(printout.HasPage(0));
    }
}

// 7 points in the preview, whatever the drawing context makes of a point
// under the page mapping: 40 characters fit a column, and at the preview's
// zoom of 200 (twice the screen's resolution) they measure about 59.5 mm.
TEST(ReportPrintout, FortyCharactersOfTheFontFitAColumn) {
    const wxPageSetupDialogData setup = A4WithMargins();
    const wxArrayString lines = NumberedLines(10);
    const struct {
        int dpi;
        double low, high;
    } cases[] = {{96, 45, 63}, {192, 57, 61}};
    for (const auto& c : cases) {
        ROPrintout printout(PL("Podgląd wydruku"), lines, setup, wxString());
        const int w = 210 * c.dpi * 10 / 254, h = 297 * c.dpi * 10 / 254;
        wxBitmap bitmap(w, h);
        wxMemoryDC dc(bitmap);
        dc.SetUserScale(c.dpi / 96.0, c.dpi / 96.0);
        printout.SetDC(&dc);
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(c.dpi, c.dpi);
        printout.SetPageSizePixels(w, h);
        printout.SetPaperRectPixels(wxRect(0, 0, w, h));
        printout.SetPageSizeMM(210, 297);
        printout.MapScreenSizeToPageMargins(setup);
        const wxRect area = printout.GetLogicalPageMarginsRect(setup);
        dc.SetFont(printout.ReportFont(7));
        const int width = dc.GetTextExtent(wxString(L'M', 40)).x;
        const int gap = (2 * (area.width / 3)) / 100;
        EXPECT_LT(width, area.width / 3 - gap) << c.dpi;
        const double mm = width / printout.UnitsPerMm();
        EXPECT_GT(mm, c.low) << c.dpi;
        EXPECT_LT(mm, c.high) << c.dpi;
        printout.SetDC(nullptr);
    }
}

TEST(ReportPrintout, FullPageDrawsThreeColumnsTwoSeparatorsTheFooterAndTheLabel) {
    const wxPageSetupDialogData setup = A4WithMargins();
    wxArrayString lines;
    ROPrintout printout(PL("Podgląd wydruku"), lines, setup, PL("KASA ŻÓŁW nr 7"));
    SvgPage probe(printout, "printout_probe.svg");
    int minPage, maxPage, from, to;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    const int perColumn = printout.LinesPerColumn();
    lines = NumberedLines(3 * perColumn + 5);
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    ASSERT_EQ(maxPage, 2);
    probe.dc->SetPen(wxNullPen);  // as a printer context starts
    ASSERT_TRUE(printout.OnPrintPage(1));
    const std::string first = probe.Finish();

    for (int i : {0, perColumn - 1, perColumn, 3 * perColumn - 1}) {
        const std::string line = NumberedLines(i + 1).Last().utf8_string();
        EXPECT_NE(first.find(line), std::string::npos) << i;
    }
    EXPECT_EQ(first.find(wxString::Format(PL("L%05d"), 3 * perColumn).utf8_string()),
              std::string::npos);
    EXPECT_NE(first.find("Strona 1 z 2"), std::string::npos);
    EXPECT_NE(first.find("KASA ŻÓŁW nr 7"), std::string::npos);
    // Vertical separators: the same x at both ends.
    EXPECT_EQ(Count(first, std::regex("<path d=\"M(-?[0-9.]+) [-0-9.]+ L\\1 [-0-9.]+\"")), 2)
        << first.substr(0, 2000);

    SvgPage second(printout, "printout_page2.svg");
    ASSERT_TRUE(printout.OnPrintPage(2));
    const std::string last = second.Finish();
    EXPECT_NE(last.find(wxString::Format(PL("L%05d"), 3 * perColumn).utf8_string()),
              std::string::npos);
    EXPECT_NE(last.find("Strona 2 z 2"), std::string::npos);
    EXPECT_EQ(Count(last, std::regex("<path d=\"M(-?[0-9.]+) [-0-9.]+ L\\1 [-0-9.]+\"")), 0);
}

TEST(ReportPrintout, NoDrawingContextDrawsNothing) {
    const wxPageSetupDialogData setup = A4WithMargins();
    const wxArrayString lines = NumberedLines(3);
    ROPrintout printout(PL("Podgląd wydruku"), lines, setup, wxString());
    EXPECT_FALSE(printout.OnPrintPage(1));
}

// One report line of 40 characters that pdftotext reads as a single word.
const wxString kWideLine(L'M', 40);

// Lines for a report of the given number of pages, the last page half full,
// with a symbol line and a line of 40 characters on page 1.
wxArrayString ReportOfPages(int pages, int perPage) {
    wxArrayString lines = NumberedLines(perPage * (pages - 1) + perPage / 2);
    lines[1] = kWideLine;
    lines[2] = PL("     \x1b\x1bPL KLV 00012345");
    return lines;
}

int CountStrokes(const std::string& svg) {
    return Count(svg, std::regex("<path style=\"fill:none;[^\"]*stroke:"));
}

// The paper through GTK's printer context, whose pen starts unset: the
// preview's page count and breaks, the separator lines and the symbol, 7 pt
// text (40 characters measure 59.5 mm), and a second print of the same
// printout still printing every page.
TEST(PrintedReport, PaperHasThePreviewsPagesLinesAndFontSize) {
    MessageAnswers answers;
    const wxPageSetupDialogData setup = A4WithMargins();
    wxPrintData print;
    print.SetPaperId(wxPAPER_A4);
    wxArrayString lines;
    ROPrintout probe(PL("x"), lines, setup, wxString());
    int minPage, maxPage, from, to;
    probe.GetPageInfo(&minPage, &maxPage, &from, &to);
    const int perColumn = probe.LinesPerColumn();
    const int perPage = 3 * perColumn;

    for (const int pages : {1, 2, 20}) {
        SCOPED_TRACE(pages);
        lines = ReportOfPages(pages, perPage);
        wxPrintDialogData data(print);
        auto* preview = new wxPrintPreview(new ROPrintout(PL("x"), lines, setup, PL("ETYKIETA")),
                                           nullptr, &data);
        myPreviewFrame* frame = OpenPreviewFrame(nullptr, preview);
        ASSERT_NE(frame, nullptr);
        for (const int zoom : {30, 100, 200}) {
            preview->SetZoom(zoom);
            ASSERT_TRUE(preview->RenderPage(1));
            EXPECT_EQ(static_cast<ROPrintout*>(preview->GetPrintout())->LinesPerColumn(),
                      perColumn)
                << zoom;
        }
        EXPECT_EQ(preview->GetMaxPage(), pages);
        frame->Close(true);
        wxYield();

        ROPrintout printout(PL("x"), lines, setup, PL("ETYKIETA"));
        const std::string pdf = "printed_" + std::to_string(pages) + ".pdf";
        for (int run = 0; run < 2; ++run) {
            const FilePrintResult printed = PrintToPdf(printout, print, pdf);
            ASSERT_TRUE(printed.ok) << run;
            EXPECT_EQ(printed.pagesDrawn, pages) << run;
            EXPECT_EQ(PdfPageCount(pdf), pages) << run;
        }
        if (pages != 2) continue;
        const std::string first = PdfPageSvg(pdf, 1);
        const std::string second = PdfPageSvg(pdf, 2);
        // Two separators and the symbol's eight strokes on page 1; page 2
        // holds half a page, one column and a half: one separator.
        EXPECT_GE(CountStrokes(first), 2 + 8) << first.substr(0, 3000);
        EXPECT_EQ(CountStrokes(second), 1);
        const double mm = PdfWordWidthMm(pdf, 1, kWideLine.utf8_string());
        EXPECT_NEAR(mm, 59.5, 0.3);
        const std::string text = PdfText(pdf, 1);
        EXPECT_NE(text.find(wxString::Format(PL("L%05d"), perPage - 1).utf8_string()),
                  std::string::npos);
        EXPECT_EQ(text.find(wxString::Format(PL("L%05d"), perPage).utf8_string()),
                  std::string::npos);
    }
}

class UnusablePreview : public wxPrintPreview {
public:
    using wxPrintPreview::wxPrintPreview;
    bool IsOk() const override { return false; }
};

TEST(PrintPreview, UnusablePreviewShowsTheMessageInsteadOfAWindow) {
    MessageAnswers answers;
    const wxPageSetupDialogData setup = A4WithMargins();
    const wxArrayString lines = NumberedLines(3);
    auto* preview = new UnusablePreview(new ROPrintout(PL("x"), lines, setup, wxString()),
                                        new ROPrintout(PL("x"), lines, setup, wxString()));
    EXPECT_EQ(OpenPreviewFrame(nullptr, preview), nullptr);
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].title, PL("Podgląd"));
    EXPECT_EQ(answers.shown[0].text,
              PL("Problem z utworzeniem podglądu.\nProszę sprawdzić ustawienia drukarki?"));
    EXPECT_EQ(answers.shown[0].style & wxICON_MASK, wxICON_NONE);
}

// Without a printer the preview still works under Xvfb.
TEST(PrintPreview, OpensAtZoom200AndReturnsToItOnActivation) {
    MessageAnswers answers;
    const wxPageSetupDialogData setup = A4WithMargins();
    const wxArrayString lines = NumberedLines(50000);
    wxPrintData print;
    print.SetPaperId(wxPAPER_A4);
    wxPrintDialogData data(print);
    auto* preview = new wxPrintPreview(new ROPrintout(PL("x"), lines, setup, PL("ETYKIETA")),
                                       new ROPrintout(PL("x"), lines, setup, PL("ETYKIETA")), &data);
    ASSERT_TRUE(preview->IsOk());
    myPreviewFrame* frame = OpenPreviewFrame(nullptr, preview);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(answers.shown.empty());
    EXPECT_EQ(preview->GetZoom(), 200);
    EXPECT_TRUE(preview->UpdatePageRendering() || preview->GetMaxPage() > 1);
    auto* printout = static_cast<ROPrintout*>(preview->GetPrintout());
    const int perPage = 3 * printout->LinesPerColumn();
    EXPECT_EQ(preview->GetMaxPage(), (50000 + perPage - 1) / perPage);
    EXPECT_TRUE(preview->GetPrintoutForPrinting() != nullptr);

    preview->SetZoom(50);
    wxActivateEvent activate(wxEVT_ACTIVATE, true, frame->GetId());
    activate.SetEventObject(frame);
    frame->ProcessWindowEvent(activate);
    EXPECT_EQ(preview->GetZoom(), 200);
    frame->Close(true);
    wxYield();
}

}  // namespace
