#pragma once
// Reads a PDF back with poppler's command-line tools.
#include <string>
#include <vector>

struct PdfWord {
    double xMin, yMin, xMax, yMax;  // mm from the top-left corner
    std::string text;               // UTF-8
};

std::string RunCommand(const std::string& command);
// "Pages:" and "Page size:" lines of pdfinfo.
int PdfPageCount(const std::string& pdf);
std::string PdfPageSize(const std::string& pdf);
// pdftotext -layout of one page.
std::string PdfPageText(const std::string& pdf, int page);
std::vector<PdfWord> PdfPageWords(const std::string& pdf, int page);
const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text);
