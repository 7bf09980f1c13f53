/*
 * Encodes report lines into one byte string and saves it through SafeFileWriter. The writer is
 * opened before any encoding, so a target that cannot be used is reported first, and the result of
 * Commit decides the outcome.
 */
#include "text_report.h"

#include <wx/strconv.h>

#include "core/report_lines.h"
#include "core/safe_file.h"
#include "output/symbol_marker.h"

namespace {

const wxCSConv& CodePage() {
    static const wxCSConv conv(wxString::FromAscii("windows-1250"));
    return conv;
}

// A whole line converts at once; only a line with a character outside the
// code page is taken character by character, so nothing else is lost.
void AppendEncoded(std::string& out, const wxString& line) {
    const wxCSConv& conv = CodePage();
    const wxCharBuffer bytes = line.mb_str(conv);
    // A failed conversion gives an empty buffer, which an empty line gives as well; the second
    // test keeps that line off the slow path.
    if (bytes.length() > 0 || line.empty()) {
        out.append(bytes.data(), bytes.length());
        return;
    }
    for (const wxUniChar c : line) {
        const wxCharBuffer one = wxString(c).mb_str(conv);
        if (one.length() > 0)
            out.append(one.data(), one.length());
        else
            out += '?';
    }
}

}  // namespace

std::string EncodeReportText(const wxArrayString& lines) {
    std::string out;
    // Room for full-width lines with CR LF; a longer line only makes the string grow.
    out.reserve(lines.size() * (ReportLineWidth + 2));
    for (const wxString& line : lines) {
        AppendEncoded(out, DropSymbolEscapes(line));
        out += "\r\n";
    }
    return out;
}

SaveResult SaveReportText(const wxString& path, const wxArrayString& lines) {
    SafeFileWriter file(path);
    const WriteResult opened = file.Open();
    if (opened != WriteResult::Ok) return SaveResultOf(opened);
    const std::string bytes = EncodeReportText(lines);
    if (!file.Write(bytes.data(), bytes.size())) return SaveResult::CannotCreate;
    return SaveResultOf(file.Commit());
}
