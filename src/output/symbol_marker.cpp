/*
 * Finds the symbol marker in a report line and cuts the line around it. The marker passed to the
 * two cutting functions must be an index found in the same line, not wxNOT_FOUND.
 */
#include "symbol_marker.h"

namespace {
const wxString& EscEsc() {
    static const wxString s(L"\x1b\x1b");
    return s;
}
}  // namespace

int FindSymbolMarker(const wxString& line) { return line.Find(EscEsc()); }

wxString DropSymbolEscapes(const wxString& line) {
    const int at = FindSymbolMarker(line);
    if (at == wxNOT_FOUND) return line;
    wxString out(line);
    out.erase(static_cast<size_t>(at), 2);
    return out;
}

wxString TextBeforeSymbol(const wxString& line, int marker) {
    return line.Left(static_cast<size_t>(marker));
}

wxString TextAfterSymbol(const wxString& line, int marker) {
    // With the marker at 3 the rest starts at 7; a line that ends within the group gives empty
    // text.
    const size_t from = static_cast<size_t>(marker) + 4;
    return from < line.length() ? line.Mid(from) : wxString();
}
