/*
 * Saves generated reports with SaveReportPdf, reads the files back through the probe functions and
 * checks where the words landed, in millimetres. Line numbers printed as unique words tie a place
 * on the page to an index in the input, which is how column and page breaks are verified. The last
 * tests cover the embedded font and the results of saves that must fail. Each test works in the
 * temporary folder of its own fixture object.
 */
#include <gtest/gtest.h>

#include <regex>

#include "core/report_lines.h"
#include "core/ui_text.h"
#include "output/report_pdf.h"
#include "pdf_probe.h"
#include "support/temp_dir.h"

#include <sys/stat.h>

namespace {

const wxString kFontDir = PL(KELVORRO_FONT_DIR);

// Lines per column: from y = 10 (20 with a label) by 2.8 mm while a line
// still ends above 297 - 13 mm.
constexpr int kColumn = 97;
// Without a label 97 lines end at 10 + 97 * 2.8 = 281.6 mm, and a 98th would end at 284.4, past
// the limit of 284. With a label 94 lines end at 283.2 mm and a 95th would end at 286.
constexpr int kColumnWithLabel = 94;

// 40-character lines "W0000 ŁĄCZNA NALEŻNOŚĆ ... 123,45" numbered from 0.
wxArrayString NumberedLines(int count) {
    wxArrayString lines;
    for (int i = 0; i < count; ++i)
        lines.Add(LabelValue(wxString::Format(PL("W%04d ŁĄCZNA NALEŻNOŚĆ"), i), PL("123,45"),
                             ReportLineWidth));
    return lines;
}

// Must use the same format as NumberedLines, because FindWord compares whole words.
std::string Num(int i) { return wxString::Format(PL("W%04d"), i).utf8_string(); }

class PdfReport : public ::testing::Test {
protected:
    // The name is the same on each call, so a second Save in one test replaces the first file.
    // Read what is needed from the first before saving again.
    std::string Save(const wxArrayString& lines, const wxString& label = wxString()) {
        const std::string path = dir.File("r.pdf");
        EXPECT_EQ(SaveReportPdf(wxString::FromUTF8(path), lines, label, kFontDir),
                  SaveResult::Saved);
        return path;
    }
    TempDir dir;
};

TEST_F(PdfReport, ThreeColumnsFillOneA4PageWithTheFooter) {
    const std::string pdf = Save(NumberedLines(3 * kColumn));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_NE(PdfPageSize(pdf).find("595.276 x 841.89 pts (A4)"), std::string::npos);

    const auto words = PdfPageWords(pdf, 1);
    // Left edges of the columns, 63 mm apart.
    const double columnX[] = {10, 73, 136};
    for (int c = 0; c < 3; ++c) {
        const PdfWord* first = FindWord(words, Num(c * kColumn));
        const PdfWord* last = FindWord(words, Num(c * kColumn + kColumn - 1));
        ASSERT_TRUE(first && last) << c;
        EXPECT_NEAR(first->xMin, columnX[c], 0.5) << c;
        EXPECT_NEAR(last->xMin, columnX[c], 0.5) << c;
        EXPECT_NEAR(first->yMin, 10.5, 1.0) << c;
        EXPECT_LT(last->yMax, 297 - 13) << c;
        // 97 lines have 96 steps between them, 268.8 mm in all.
        EXPECT_NEAR(last->yMin - first->yMin, 2.8 * (kColumn - 1), 0.1) << c;
    }
    // 40 characters at 7 points stay inside a 63 mm column.
    for (const auto& w : words) {
        // The amount stands at the right end of its line, so its right edge shows how far the line
        // reaches. The column is worked out from the left edge of the word.
        if (w.text != "123,45") continue;
        const double column = w.xMin < 73 ? 10 : w.xMin < 136 ? 73 : 136;
        EXPECT_LT(w.xMax, column + 62) << w.xMin;
    }

    // The layout output keeps neighbouring columns on one text row, so the first lines of the
    // three columns, 0, 97 and 194, follow each other.
    const std::string text = PdfPageText(pdf, 1);
    EXPECT_TRUE(std::regex_search(
        text, std::regex("W0000 ŁĄCZNA NALEŻNOŚĆ +123,45 +W0097 ŁĄCZNA NALEŻNOŚĆ +123,45 +"
                         "W0194 ŁĄCZNA NALEŻNOŚĆ +123,45")))
        << text.substr(0, 400);
    EXPECT_NE(text.find("Strona 1 z 1"), std::string::npos);
}

TEST_F(PdfReport, FourthColumnStartsTheNextPageWithTheSameTotal) {
    // 291 lines fill the page, so the line with index 291 opens page 2. Page 1 must already show
    // the total of two.
    const std::string pdf = Save(NumberedLines(3 * kColumn + 1));
    ASSERT_EQ(PdfPageCount(pdf), 2);
    EXPECT_NE(PdfPageText(pdf, 1).find("Strona 1 z 2"), std::string::npos);
    const std::string second = PdfPageText(pdf, 2);
    EXPECT_NE(second.find("Strona 2 z 2"), std::string::npos);
    const auto words = PdfPageWords(pdf, 2);
    const PdfWord* w = FindWord(words, Num(3 * kColumn));
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->xMin, 10, 0.5);
    EXPECT_NEAR(w->yMin, 10.5, 1.0);
}

TEST_F(PdfReport, LabelStandsAtTheTopOfEveryPageAndTheTextStartsLower) {
    const wxString label = PL("KASA ŻÓŁW nr 7");
    std::string pdf = Save(NumberedLines(3 * kColumnWithLabel), label);
    EXPECT_EQ(PdfPageCount(pdf), 1);
    // 282 lines fit on one labelled page and the 283rd moves to the next. The label must be
    // repeated there, with the text again starting lower.
    pdf = Save(NumberedLines(3 * kColumnWithLabel + 1), label);
    ASSERT_EQ(PdfPageCount(pdf), 2);
    for (int page : {1, 2}) {
        const auto words = PdfPageWords(pdf, page);
        const PdfWord* name = FindWord(words, "ŻÓŁW");
        const PdfWord* number = FindWord(words, "7");
        ASSERT_TRUE(name && number) << page;
        EXPECT_NEAR(name->yMin, 10.5, 1.0);
        EXPECT_NEAR(number->xMax, 189, 0.5);  // right edge of the label cell
        const PdfWord* first = FindWord(words, Num((page - 1) * 3 * kColumnWithLabel));
        ASSERT_TRUE(first) << page;
        EXPECT_NEAR(first->yMin, 20.5, 1.0);
    }
}

TEST_F(PdfReport, EmptyReportIsOnePageWithItsFooter) {
    const std::string pdf = Save(wxArrayString());
    EXPECT_EQ(PdfPageCount(pdf), 1);
    EXPECT_NE(PdfPageText(pdf, 1).find("Strona 1 z 1"), std::string::npos);
}

// The symbol takes the place of ESC ESC and the two characters after them;
// the lines after a marker line stay in their column.
TEST_F(PdfReport, MarkerLineDrawsTheSymbolAndKeepsTheColumn) {
    // Fills the first column, so the lines added below start at the top of the second, at x = 73.
    wxArrayString lines = NumberedLines(kColumn);
    lines.Add(PL("A\x1b\x1bxyB"));
    lines.Add(PL("\x1b\x1bxyC"));
    lines.Add(PL("PO ZNAKU"));
    // Replaced, not added, so the first column keeps its 97 lines.
    lines[0] = PL("ŹDŹBŁO\x1b\x1bxyŻ");
    const std::string pdf = Save(lines);
    ASSERT_EQ(PdfPageCount(pdf), 1);
    const auto words = PdfPageWords(pdf, 1);
    for (const auto& w : words) EXPECT_EQ(w.text.find("xy"), std::string::npos) << w.text;

    const PdfWord* a = FindWord(words, "A");
    const PdfWord* b = FindWord(words, "B");
    const PdfWord* c = FindWord(words, "C");
    const PdfWord* after = FindWord(words, "ZNAKU");
    ASSERT_TRUE(a && b && c && after);
    EXPECT_NEAR(a->xMin, 73, 0.5);
    // Nothing precedes the marker on this line, so C is moved only by the width of the symbol, 280
    // / 85 or about 3.3 mm.
    EXPECT_NEAR(c->xMin, 73 + 280.0 / 85, 0.5);
    // "PO " is three characters of 1.4875 mm, the advance of the font at 7 points.
    EXPECT_NEAR(after->xMin, 73 + 3 * 1.4875, 0.5);
    const double charWidth = a->xMax - a->xMin;
    EXPECT_NEAR(b->xMin - a->xMin, charWidth + 280.0 / 85, 0.3);
    // Two line steps from A: the marker lines take the normal height and do not push the following
    // text down.
    EXPECT_NEAR(after->yMin - a->yMin, 2 * 2.8, 0.1);

    const PdfWord* z = FindWord(words, "Ż");
    ASSERT_TRUE(z);
    // Six letters stand before the marker, then the symbol, which puts this letter at about 22.2
    // mm.
    EXPECT_NEAR(z->xMin, 10 + 6 * charWidth + 280.0 / 85, 0.5);

    // Kept beside the test program for a look at the symbol.
    RunCommand("pdftoppm -png -r 150 -f 1 -l 1 -singlefile '" + pdf + "' pdf_report_page1");
    EXPECT_GT(ReadBytes("pdf_report_page1.png").size(), 1000u);
}

TEST_F(PdfReport, LongLineWrapsInsideItsColumn) {
    wxArrayString lines;
    // 66 characters, more than the 40 of a report line, so it needs two printed lines.
    lines.Add(PL("PIERWSZE DRUGIE TRZECIE CZWARTE PIĄTE SZÓSTE SIÓDME ÓSME DZIEWIĄTE"));
    lines.Add(PL("NASTĘPNA"));
    const std::string pdf = Save(lines);
    const auto words = PdfPageWords(pdf, 1);
    for (const auto& w : words) {
        if (w.yMin > 280) continue;  // the footer
        EXPECT_LT(w.xMax, 72) << w.text;
    }
    const PdfWord* first = FindWord(words, "PIERWSZE");
    const PdfWord* next = FindWord(words, "NASTĘPNA");
    ASSERT_TRUE(first && next);
    // Two steps and not one: the next line starts below the wrapped part.
    EXPECT_NEAR(next->yMin - first->yMin, 2 * 2.8, 0.1);
}

TEST_F(PdfReport, FontIsEmbeddedDejaVuSansMonoWithUnicodeText) {
    const std::string pdf = Save(NumberedLines(3));
    const std::string fonts = RunCommand("pdffonts '" + pdf + "'");
    // The plus sign ends the prefix of a subset font. The three "yes" columns of pdffonts say
    // embedded, subset and with a Unicode map.
    EXPECT_TRUE(std::regex_search(fonts, std::regex("\\+DejaVuSansMono +\\S.* yes +yes +yes")))
        << fonts;
}

// The same outcomes as a text file: one in the way that may not be
// replaced (kept as it was), and one whose folder is missing.
TEST_F(PdfReport, ReadOnlyFileAndMissingFolderAsForText) {
    WriteText(dir.File("ro.pdf"), "keep");
    chmod(dir.File("ro.pdf").c_str(), 0444);
    EXPECT_EQ(SaveReportPdf(dir.WxFile("ro.pdf"), NumberedLines(3), wxString(), kFontDir),
              SaveResult::NoAccess);
    EXPECT_EQ(ReadText(dir.File("ro.pdf")), "keep");
    EXPECT_EQ(SaveReportPdf(dir.WxFile("no/r.pdf"), NumberedLines(3), wxString(), kFontDir),
              SaveResult::CannotCreate);
    // The listing also shows that neither failed save left a partial file in the folder.
    EXPECT_EQ(dir.Listing(), "ro.pdf;");
}

TEST_F(PdfReport, MissingFontDescriptionMakesNoFile) {
    // The output folder is writable here, so the missing font folder alone causes the failure.
    EXPECT_EQ(SaveReportPdf(dir.WxFile("r.pdf"), NumberedLines(3), wxString(),
                            dir.WxFile("no-fonts")),
              SaveResult::CannotCreate);
    EXPECT_EQ(dir.Listing(), "");
}

}  // namespace
