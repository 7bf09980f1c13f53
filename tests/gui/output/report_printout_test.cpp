/*
 * Checks how ROPrintout lays a report out in three columns, and that preview and paper agree on
 * it. Some tests give the printout an SVG or bitmap context and read the drawing back, others send
 * it through PrintToPdf and measure the PDF, and the last ones open preview frames and feed them
 * events. To size a report, a test calls GetPageInfo on a printout, reads LinesPerColumn and then
 * refills the array the printout was built on. The printout has to see the new content, so the
 * array must outlive it.
 */
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/ffile.h>

#include <regex>
#include <cmath>
#include <utility>
#include <vector>
#include <string>

#include "core/ui_text.h"
#include "gtk_file_print.h"
#include "support/message_answers.h"
#include "report_printout.h"

namespace {

// The five-digit index makes a line findable in the drawn text and tells which page it belongs to.
wxArrayString NumberedLines(int count) {
    wxArrayString lines;
    for (int i = 0; i < count; ++i)
        lines.Add(wxString::Format(PL("L%05d ŁĄCZNA NALEŻNOŚĆ          123,45"), i));
    return lines;
}

// All in millimetres: 210 x 297 less 15 on each side leaves 180 x 267, so a column is 60 wide.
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
    // Sets the printout up as the print framework would, with 210 mm at 96 dpi rounded to 794
    // pixels and 297 mm to 1123. Equal screen and printer resolutions keep scaling out of the
    // result. The printout is handed a plain pointer to the context, so it may draw on this page
    // only until Finish.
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
    // The context completes the file when it is destroyed, so the delete has to come before the
    // read. Setting dc to null keeps the destructor from deleting it twice.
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

    // If a column holds 67 lines, 201 lines fill one page, 202 need a second and 402 fill two
    // without adding an empty third.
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
    // The 96 dpi band is wide because a pixel there is 0.26 mm: half a pixel of rounding per
    // character would add up to 5.3 mm over 40 characters. At 192 dpi the same error is half as
    // large.
    const struct {
        int dpi;
        double low, high;
    } cases[] = {{96, 45, 63}, {192, 57, 61}};
    for (const auto& c : cases) {
        ROPrintout printout(PL("Podgląd wydruku"), lines, setup, wxString());
        // dpi * 10 / 254 is dpi / 25.4 in whole numbers; multiplying first leaves one truncation,
        // at the end: 210 * 96 * 10 / 254 gives 793.
        const int w = 210 * c.dpi * 10 / 254, h = 297 * c.dpi * 10 / 254;
        wxBitmap bitmap(w, h);
        wxMemoryDC dc(bitmap);
        // Enlarges the drawing as the preview's zoom does: 96 dpi gives a scale of 1.0, 192 gives
        // 2.0.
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
        // Two hundredths of the column: a column of 600 units gives 12, so the text must stay
        // below 588.
        const int gap = (2 * (area.width / 3)) / 100;
        EXPECT_LT(width, area.width / 3 - gap) << c.dpi;
        const double mm = width / printout.UnitsPerMm();
        EXPECT_GT(mm, c.low) << c.dpi;
        EXPECT_LT(mm, c.high) << c.dpi;
        // dc is destroyed before printout, being declared later, so the printout must let go of it
        // first.
        printout.SetDC(nullptr);
    }
}

// Full lines of the kinds a report holds: amounts to the last column,
// a digest, a line of the widest letter, a symbol line.
wxArrayString FullWidthLines(int count) {
    const wxString kinds[] = {PL("SPRZEDAŻ OPODATKOWANA A         1234,56"),
                              PL("PTU A 23,00 %                    230,00%"),
                              PL("0123456789ABCDEF0123456789ABCDEF01234567"),
                              wxString(L'W', 40),
                              PL("     \x1b\x1bPL KLV 00012345 00012345 000001")};
    wxArrayString lines;
    // Cycling through the kinds puts each of them into each full column, as a column holds far
    // more than five lines.
    for (int i = 0; i < count; ++i) lines.Add(kinds[i % 5]);
    return lines;
}

// The preview at 100 % and 200 %: the separator lines keep clear of the
// text. A pixel column dark over most of the page is a line; the two pixel
// columns on each side of it must be blank on every row.
TEST(ReportPrintout, PreviewSeparatorsKeepClearOfTheText) {
    const wxPageSetupDialogData setup = A4WithMargins();
    wxArrayString lines;
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        ROPrintout printout(PL("Podgląd wydruku"), lines, setup, wxString());
        const int w = 210 * dpi * 10 / 254, h = 297 * dpi * 10 / 254;
        wxBitmap bitmap(w, h, 24);
        wxMemoryDC dc(bitmap);
        // A new bitmap has no defined content, hence the explicit white fill before drawing.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetUserScale(dpi / 96.0, dpi / 96.0);
        printout.SetDC(&dc);
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(dpi, dpi);
        printout.SetPageSizePixels(w, h);
        printout.SetPaperRectPixels(wxRect(0, 0, w, h));
        printout.SetPageSizeMM(210, 297);
        int minPage, maxPage, from, to;
        // The first call serves to learn the column height; the second takes in the lines that
        // fill exactly one page.
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        lines = FullWidthLines(3 * printout.LinesPerColumn());
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        ASSERT_TRUE(printout.OnPrintPage(1));
        printout.SetDC(nullptr);
        dc.SelectObject(wxNullBitmap);

        const wxImage image = bitmap.ConvertToImage();
        const auto dark = [&](int x, int y) { return image.GetRed(x, y) < 128; };
        std::vector<int> lineColumns;
        for (int x = 0; x < w; ++x) {
            int count = 0;
            for (int y = 0; y < h; ++y) count += dark(x, y);
            if (count > h / 2) lineColumns.push_back(x);
        }
        ASSERT_FALSE(lineColumns.empty());
        int separators = 0;
        for (size_t i = 0; i < lineColumns.size(); ++i) {
            // A thick line covers neighbouring pixel columns, which count as one separator. With
            // 264, 265 and 529 dark, the runs start at 264 and 529 and end at 265 and 529, so
            // around the first line the blank columns are looked for at 262-263 and 266-267, not
            // inside the line.
            const bool start = i == 0 || lineColumns[i - 1] != lineColumns[i] - 1;
            const bool end = i + 1 == lineColumns.size() || lineColumns[i + 1] != lineColumns[i] + 1;
            if (start) ++separators;
            for (int y = 0; y < h; ++y) {
                for (int d = 1; d <= 2; ++d) {
                    if (start) {
                        ASSERT_FALSE(dark(lineColumns[i] - d, y)) << lineColumns[i] << "," << y;
                    }
                    if (end) {
                        ASSERT_FALSE(dark(lineColumns[i] + d, y)) << lineColumns[i] << "," << y;
                    }
                }
            }
        }
        EXPECT_EQ(separators, 2);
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
    // Five lines beyond a full page put page 2 entirely in its first column, where no separator is
    // expected.
    lines = NumberedLines(3 * perColumn + 5);
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    ASSERT_EQ(maxPage, 2);
    probe.dc->SetPen(wxNullPen);  // as a printer context starts
    ASSERT_TRUE(printout.OnPrintPage(1));
    const std::string first = probe.Finish();

    // First and last line of column one, first of column two and last of column three: the edges
    // where a break off by one would lose a line.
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

    // Points the printout at a new context, since Finish deleted the first; the page breaks from
    // the last GetPageInfo stay in use.
    SvgPage second(printout, "printout_page2.svg");
    ASSERT_TRUE(printout.OnPrintPage(2));
    const std::string last = second.Finish();
    EXPECT_NE(last.find(wxString::Format(PL("L%05d"), 3 * perColumn).utf8_string()),
              std::string::npos);
    EXPECT_NE(last.find("Strona 2 z 2"), std::string::npos);
    EXPECT_EQ(Count(last, std::regex("<path d=\"M(-?[0-9.]+) [-0-9.]+ L\\1 [-0-9.]+\"")), 0);
}

// SetDC is not called, so the printout's context is null and OnPrintPage must return false instead
// of drawing.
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

// Takes paths whose style starts with no fill and names a stroke, which leaves out filled shapes.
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
    // The probe has no drawing context, so it must give its line count without one; the preview is
    // then held to the same number at each zoom.
    probe.GetPageInfo(&minPage, &maxPage, &from, &to);
    const int perColumn = probe.LinesPerColumn();
    const int perPage = 3 * perColumn;

    for (const int pages : {1, 2, 20}) {
        SCOPED_TRACE(pages);
        lines = ReportOfPages(pages, perPage);
        wxPrintDialogData data(print);
        // The preview owns and deletes its printout. Null for the second one means that this
        // preview cannot print, which the test does through PrintToPdf instead.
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
        // Closing destroys the frame later, so the pending events run before the next pass refills
        // the lines its printout reads.
        frame->Close(true);
        wxYield();

        ROPrintout printout(PL("x"), lines, setup, PL("ETYKIETA"));
        const std::string pdf = "printed_" + std::to_string(pages) + ".pdf";
        // The second run shows that the first left the printout's page range and pagination
        // intact; PrintToPdf deletes the earlier file, so an old result cannot pass.
        for (int run = 0; run < 2; ++run) {
            const FilePrintResult printed = PrintToPdf(printout, print, pdf);
            ASSERT_TRUE(printed.ok) << run;
            EXPECT_EQ(printed.pagesDrawn, pages) << run;
            EXPECT_EQ(PdfPageCount(pdf), pages) << run;
        }
        // Strokes, font size and page break are checked once, on the report with a full first page
        // and a half-filled second.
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

// The x positions, in millimetres, of the vertical lines of one PDF page.
std::vector<double> VerticalLinesMm(const std::string& pdf, int page) {
    const std::string svg = PdfPageSvg(pdf, page);
    std::vector<double> xs;
    const std::regex vertical("<path style=\"fill:none;[^\"]*\" d=\"M (-?[0-9.]+) (-?[0-9.]+) L (-?[0-9.]+) "
                              "(-?[0-9.]+) \"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), vertical);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        // Equal x at both ends makes a line vertical; a height over 100 points, about 35 mm,
        // leaves out the short strokes of symbols. The position is converted from points to
        // millimetres.
        if (std::abs(std::stod(m[1]) - std::stod(m[3])) < 0.01 &&
            std::abs(std::stod(m[2]) - std::stod(m[4])) > 100)
            xs.push_back(std::stod(m[1]) * 25.4 / 72);
    }
    return xs;
}

// On paper the font is exactly 7 pt and a column of 40 characters leaves
// almost no room on A4: no glyph of any line may touch a column line.
TEST(PrintedReport, NoGlyphBoxCrossesAColumnLine) {
    MessageAnswers answers;
    const wxPageSetupDialogData setup = A4WithMargins();
    wxPrintData print;
    print.SetPaperId(wxPAPER_A4);
    wxArrayString lines;
    ROPrintout probe(PL("x"), lines, setup, wxString());
    int minPage, maxPage, from, to;
    probe.GetPageInfo(&minPage, &maxPage, &from, &to);
    // Four and a half columns: three on page 1 with two separators, one and a half on page 2 with
    // one.
    lines = FullWidthLines(4 * probe.LinesPerColumn() + probe.LinesPerColumn() / 2);

    ROPrintout printout(PL("x"), lines, setup, PL("ETYKIETA"));
    const std::string pdf = "column_lines.pdf";
    ASSERT_TRUE(PrintToPdf(printout, print, pdf).ok);
    ASSERT_EQ(PdfPageCount(pdf), 2);
    for (const auto& [page, separators] : {std::pair{1, 2}, std::pair{2, 1}}) {
        SCOPED_TRACE(page);
        const std::vector<double> xs = VerticalLinesMm(pdf, page);
        ASSERT_EQ(static_cast<int>(xs.size()), separators);
        const std::vector<WordBox> words = PdfWords(pdf, page);
        // An empty word list would let the loops below pass without checking a box.
        ASSERT_GT(words.size(), 100u);
        double rightmost = 0;
        for (const WordBox& w : words) {
            rightmost = std::max(rightmost, w.xMax);
            // A word is flagged when it reaches within 0.2 mm of the line: for a line at 75, one
            // ending at 74.9 fails and one ending at 74.7 passes.
            for (const double x : xs)
                EXPECT_FALSE(w.xMin < x + 0.2 && w.xMax > x - 0.2)
                    << w.text << " " << w.xMin << ".." << w.xMax << " mm, line at " << x;
        }
        // Every column's text still lies on the paper with a margin.
        EXPECT_LT(rightmost, 210 - 10);
        for (const WordBox& w : words) EXPECT_GT(w.xMin, 10);
    }
}

// The print dialog's pages: every range and list prints exactly its pages.
TEST(PrintedReport, PageRangesPrintExactlyThosePages) {
    MessageAnswers answers;
    const wxPageSetupDialogData setup = A4WithMargins();
    wxPrintData print;
    print.SetPaperId(wxPAPER_A4);
    wxArrayString lines;
    ROPrintout probe(PL("x"), lines, setup, wxString());
    int minPage, maxPage, from, to;
    probe.GetPageInfo(&minPage, &maxPage, &from, &to);
    const int perPage = 3 * probe.LinesPerColumn();
    lines = NumberedLines(perPage * 83);
    // Finds the report page from the first line number in the text: with 200 lines per page,
    // L00800 gives 800 / 200 + 1 = 5. The first number read is the top of the left column, so it
    // is the page's first line. A page without a number gives 0, which matches no report page.
    const auto pageOfPdf = [&](const std::string& pdf, int n) {
        const std::string text = PdfText(pdf, n);
        std::smatch m;
        if (!std::regex_search(text, m, std::regex("L([0-9]{5})"))) return 0;
        return std::stoi(m[1]) / perPage + 1;
    };
    const struct {
        const char* name;
        PageRanges ranges;
        std::vector<int> pages;
    } cases[] = {
        {"2-3", {{2, 3}}, {2, 3}},
        {"2-4", {{2, 4}}, {2, 3, 4}},
        {"5", {{5, 5}}, {5}},
        {"82-83", {{82, 83}}, {82, 83}},
        {"1,3", {{1, 1}, {3, 3}}, {1, 3}},
        {"1-2,5,80-81", {{1, 2}, {5, 5}, {80, 81}}, {1, 2, 5, 80, 81}},
    };
    // One printout serves the whole loop, so a range left over from one print would spoil the
    // next, and the full print at the end.
    ROPrintout printout(PL("x"), lines, setup, wxString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = "range.pdf";
        const FilePrintResult printed = PrintToPdf(printout, print, pdf, c.ranges);
        ASSERT_TRUE(printed.ok);
        EXPECT_EQ(printed.pagesDrawn, static_cast<int>(c.pages.size()));
        ASSERT_EQ(PdfPageCount(pdf), static_cast<int>(c.pages.size()));
        // The file counts its own pages from 1: for 82-83 its page 1 holds report page 82.
        for (size_t i = 0; i < c.pages.size(); ++i)
            EXPECT_EQ(pageOfPdf(pdf, static_cast<int>(i) + 1), c.pages[i]) << i;
    }
    const FilePrintResult all = PrintToPdf(printout, print, "all.pdf");
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.pagesDrawn, 83);
    EXPECT_EQ(PdfPageCount("all.pdf"), 83);
    EXPECT_EQ(pageOfPdf("all.pdf", 83), 83);
}

// Forces the failure branch of OpenPreviewFrame regardless of the printers on the machine.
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
    // wxICON_NONE is a flag of its own, so this asks for a box explicitly without an icon, not
    // merely one with no icon flag set.
    EXPECT_EQ(answers.shown[0].style & wxICON_MASK, wxICON_NONE);
}

// Searches the children of the frame's children, no deeper, and returns the first choice control,
// or null.
wxChoice* ZoomChoice(wxWindow* frame) {
    for (wxWindow* bar : frame->GetChildren())
        for (wxWindow* child : bar->GetChildren())
            if (auto* choice = wxDynamicCast(child, wxChoice)) return choice;
    return nullptr;
}

// Hands the key to the window's handlers directly, without needing keyboard focus, and returns
// when they are done.
void SendKey(wxWindow* window, int key) {
    wxKeyEvent press(wxEVT_CHAR_HOOK);
    press.m_keyCode = key;
    press.SetEventObject(window);
    window->ProcessWindowEvent(press);
}

// Without a printer the preview still works under Xvfb. It opens at the zoom
// asked for; a zoom chosen from the list stays through reactivations (the
// print dialog's return) and is told to whoever remembers it; PgDn and PgUp
// turn the pages.
TEST(PrintPreview, KeepsTheChosenZoomAndTurnsPagesWithPgDnPgUp) {
    MessageAnswers answers;
    const wxPageSetupDialogData setup = A4WithMargins();
    const wxArrayString lines = NumberedLines(50000);
    wxPrintData print;
    print.SetPaperId(wxPAPER_A4);
    auto* preview = new ReportPrintPreview(new ROPrintout(PL("x"), lines, setup, PL("ETYKIETA")),
                                           new ROPrintout(PL("x"), lines, setup, PL("ETYKIETA")),
                                           print);
    ASSERT_TRUE(preview->IsOk());
    std::vector<int> told;
    myPreviewFrame* frame = OpenPreviewFrame(nullptr, preview, 75);
    ASSERT_NE(frame, nullptr);
    // Set after the frame has opened, so the starting zoom of 75 is not recorded and told holds
    // just the choice made below.
    preview->zoomChosen = [&](int zoom) { told.push_back(zoom); };
    EXPECT_TRUE(answers.shown.empty());
    EXPECT_EQ(preview->GetZoom(), 75);
    EXPECT_TRUE(preview->UpdatePageRendering() || preview->GetMaxPage() > 1);
    auto* printout = static_cast<ROPrintout*>(preview->GetPrintout());
    const int perPage = 3 * printout->LinesPerColumn();
    // Rounds up: with 201 lines per page, 50000 lines take 249 pages, the last one partly filled.
    EXPECT_EQ(preview->GetMaxPage(), (50000 + perPage - 1) / perPage);
    EXPECT_TRUE(preview->GetPrintoutForPrinting() != nullptr);

    wxChoice* zoom = ZoomChoice(frame);
    ASSERT_NE(zoom, nullptr);
    // Selecting from code sends no event, so the choice event is built by hand with the selected
    // index, as a user's pick would send it.
    zoom->SetStringSelection(PL("50%"));
    wxCommandEvent chosen(wxEVT_CHOICE, zoom->GetId());
    chosen.SetEventObject(zoom);
    chosen.SetInt(zoom->GetSelection());
    zoom->ProcessWindowEvent(chosen);
    EXPECT_EQ(preview->GetZoom(), 50);
    EXPECT_EQ(told, std::vector<int>{50});
    // Two rounds of losing and regaining activation; the opening zoom of 75 must not come back.
    for (const bool active : {false, true, false, true}) {
        wxActivateEvent activate(wxEVT_ACTIVATE, active, frame->GetId());
        activate.SetEventObject(frame);
        frame->ProcessWindowEvent(activate);
    }
    wxYield();
    EXPECT_EQ(preview->GetZoom(), 50);

    EXPECT_EQ(preview->GetCurrentPage(), 1);
    SendKey(frame, WXK_PAGEDOWN);
    SendKey(frame, WXK_PAGEDOWN);
    EXPECT_EQ(preview->GetCurrentPage(), 3);
    SendKey(frame, WXK_PAGEUP);
    EXPECT_EQ(preview->GetCurrentPage(), 2);
    SendKey(frame, WXK_PAGEUP);
    SendKey(frame, WXK_PAGEUP);  // stays on the first page
    EXPECT_EQ(preview->GetCurrentPage(), 1);
    frame->Close(true);
    wxYield();
}

}  // namespace
