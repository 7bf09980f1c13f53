#pragma once
// Prints a printout through the program's own GTK print job onto GTK's
// "Print to File" printer, as the print dialog would with that printer and
// the given pages chosen.
#include <wx/cmndata.h>
#include <wx/print.h>

#include <string>
#include <utility>
#include <vector>

struct FilePrintResult {
    bool ok = false;
    int pagesDrawn = 0;
};

// Pages as the dialog's "Pages" field gives them: first and last page of
// each range, 1-based ("2-3,5" is {{2, 3}, {5, 5}}); none: all pages.
using PageRanges = std::vector<std::pair<int, int>>;

FilePrintResult PrintToPdf(wxPrintout& printout, const wxPrintData& printData,
                           const std::string& pdfPath, const PageRanges& pages = {});

// Page count of a PDF file (pdfinfo), 0 when unreadable.
int PdfPageCount(const std::string& pdfPath);
// One page of a PDF as SVG text (pdftocairo), strokes kept as paths.
std::string PdfPageSvg(const std::string& pdfPath, int page);
// The text of one page (pdftotext).
std::string PdfText(const std::string& pdfPath, int page);
// Word boxes of one page (pdftotext -bbox), in millimetres.
struct WordBox {
    double xMin, yMin, xMax, yMax;
    std::string text;
};
std::vector<WordBox> PdfWords(const std::string& pdfPath, int page);
// Width in millimetres of the first word of a page that equals the text (pdftotext -bbox), 0 if none.
double PdfWordWidthMm(const std::string& pdfPath, int page, const std::string& word);
