/*
 * Removes a device's text codes from a header line and redoes widening and centring with the
 * report's own line helpers.
 */
#include "device_line.h"

#include "report_lines.h"

namespace {
constexpr wchar_t kShiftOut = 0x0E;
constexpr wchar_t kEscape = 0x1B;
}  // namespace

wxString StripDeviceCodes(const wxString& text) {
    wxString line = text;
    static const wchar_t* const codes[] = {L"&b", L"&c", L"&h", L"&H", L"&N", L"&i", L"&u", L"&w"};
    for (const wchar_t* code : codes) line.Replace(code, wxString());
    line.Replace(L"&&", L"&");
    line.Replace(wxString(kShiftOut), wxString());
    // ESC goes together with the character after it.
    for (size_t pos; (pos = line.find(kEscape)) != wxString::npos;) line.erase(pos, 2);
    return line;
}

wxString RenderDeviceLine(const wxString& text) {
    // Both flags come from the raw text, since stripping removes the codes they look for.
    const bool centred = text.Contains(L"&c");
    const bool wide = text.Contains(L"&w") || text.Contains(wxString(kShiftOut));
    wxString line = StripDeviceCodes(text);
    if (wide) line = LetterSpace(line);
    if (centred) line = CentreLine(line);
    return line;
}
