#pragma once
// Prints a printout on GTK's own printer drawing context into a PDF file, the
// way wxWidgets' GTK printer drives it. GTK's export action is its one print
// path that runs without the print dialog.
#include <wx/cmndata.h>
#include <wx/print.h>

#include <string>

struct FilePrintResult {
    bool ok = false;
    int pagesDrawn = 0;
};

// Prints the pages the printout selects (its page information's range), as
// the print dialog offers them.
FilePrintResult PrintToPdf(wxPrintout& printout, const wxPrintData& printData,
                           const std::string& pdfPath);

// Page count of a PDF file (pdfinfo), 0 when unreadable.
int PdfPageCount(const std::string& pdfPath);
// One page of a PDF as SVG text (pdftocairo), strokes kept as paths.
std::string PdfPageSvg(const std::string& pdfPath, int page);
// The text of one page (pdftotext).
std::string PdfText(const std::string& pdfPath, int page);
// Width in millimetres of the first word of a page that equals the text (pdftotext -bbox), 0 if none.
double PdfWordWidthMm(const std::string& pdfPath, int page, const std::string& word);
