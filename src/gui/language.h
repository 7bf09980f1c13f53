#pragma once
// Language and message catalog set-up.
#include <wx/string.h>

class wxLocale;

// Makes a locale for a language name such as "pl_PL" and loads the catalog
// "kelvorro" from ./locale beside the toolkit's own. Never shows a message: a language unknown to the
// library falls back to the system default, and one whose system locale is
// not installed still gets its message catalog.
wxLocale* CreateLocale(const wxString& name);
