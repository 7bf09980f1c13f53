#pragma once
// Header lines read from a device carry its text-attribute codes ("&c" centre,
// "&w" or SO double width, ESC sequences, ...); the report shows them as plain text.
#include <wx/string.h>

wxString StripDeviceCodes(const wxString& text);
wxString RenderDeviceLine(const wxString& text);
