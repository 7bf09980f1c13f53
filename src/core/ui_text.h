#pragma once
// Text literals of the program. Sources are UTF-8; a narrow literal must never
// reach wxString through the current C locale (with LANG unset that yields an
// empty string), so every literal goes through one of these.
#include <wx/intl.h>
#include <wx/string.h>

// A user-interface text, looked up in the message catalog (xgettext keyword TR).
#define TR(s) wxGetTranslation(wxString::FromUTF8(s))

// A Polish text that is never translated (report lines, file contents).
#define PL(s) wxString::FromUTF8(s)
