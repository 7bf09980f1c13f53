/*
 * Runs poppler's command-line tools on a saved PDF and turns their printed output into values a
 * test can compare. The page functions build a command, pass it to RunCommand and pick the answer
 * out of the text with a regular expression or return it as it is. Nothing is kept between calls,
 * so each one reads the file again.
 */
#include "pdf_probe.h"

#include <cstdio>
#include <regex>

// Collects standard output only, unless the command redirects its errors. A command that cannot be
// started gives an empty string, the same as one that prints nothing.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

namespace {
// The field name goes into the expression unescaped, and the value runs to the end of its line. A
// missing field gives an empty string.
std::string InfoField(const std::string& pdf, const std::string& field) {
    const std::string info = RunCommand("pdfinfo '" + pdf + "' 2>&1");
    const std::regex re(field + ":\\s*([^\\n]*)");
    std::smatch m;
    return std::regex_search(info, m, re) ? m[1].str() : std::string();
}

std::string Unescape(std::string s) {
    // The ampersand comes last: "&amp;lt;" must become "&lt;", and replacing "&amp;" first would
    // turn it into "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        // Each replacement is one character long, so at + 1 goes on just behind it.
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::char_traits<char>::length(from), to);
    }
    return s;
}
}  // namespace

int PdfPageCount(const std::string& pdf) {
    const std::string pages = InfoField(pdf, "Pages");
    return pages.empty() ? -1 : std::stoi(pages);
}

std::string PdfPageSize(const std::string& pdf) { return InfoField(pdf, "Page size"); }

std::string PdfPageText(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    return RunCommand("pdftotext -layout -f " + p + " -l " + p + " '" + pdf + "' -");
}

std::vector<PdfWord> PdfPageWords(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    const std::string html =
        RunCommand("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf + "' -");
    // Relies on this order of attributes. The text cannot hold a bare "<", since it is escaped in
    // the output.
    const std::regex re(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    // The tool reports points, 72 to the inch: 595.276 points become 210 mm.
    constexpr double mm = 25.4 / 72;
    std::vector<PdfWord> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator();
         ++it) {
        const auto& m = *it;
        words.push_back(PdfWord{std::stod(m[1]) * mm, std::stod(m[2]) * mm, std::stod(m[3]) * mm,
                                std::stod(m[4]) * mm, Unescape(m[5])});
    }
    return words;
}

// Gives the first exact match, as a pointer into the caller's vector, so the vector must outlive
// it.
const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text) {
    for (const auto& w : words)
        if (w.text == text) return &w;
    return nullptr;
}
