#pragma once
// A report line may hold ESC ESC followed by two characters: a small symbol.
// Text outputs keep the two characters as its plain form; drawn outputs draw
// the symbol in place of all four.
#include <wx/string.h>

// Index of the first ESC ESC of the line, or wxNOT_FOUND.
int FindSymbolMarker(const wxString& line);
// The line without the two ESC characters of its marker; other lines unchanged.
wxString DropSymbolEscapes(const wxString& line);
// Characters of a marker line: before the ESC ESC, and after the four-character group.
wxString TextBeforeSymbol(const wxString& line, int marker);
wxString TextAfterSymbol(const wxString& line, int marker);
