#pragma once
// Text literals of the program. Sources are UTF-8; a narrow literal must never
// reach wxString through the current C locale (with LANG unset that yields an
// empty string), so every literal goes through one of these.
#include <wx/intl.h>
#include <wx/string.h>

// A user-interface text, looked up in the message catalog (xgettext keyword TR).
#define TR(s) wxGetTranslation(wxString::FromUTF8(s))

// A Polish text that is never translated (report lines, file contents). Each
// use converts its literal once: reports repeat the same labels many
// thousand times.
#define PL(s)                                                   \
    ([]() -> const wxString& {                                  \
        static const wxString converted = wxString::FromUTF8(s); \
        return converted;                                       \
    }())
