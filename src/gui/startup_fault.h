#pragma once
// The text of a fatal catalog failure at start-up.
#include <wx/string.h>

// The failure's message, and when a catalog file is missing its path, so
// the user knows which file to bring back ("Brak pliku katalogu urządzeń: ").
wxString CatalogFailureText(const wxString& message, const wxString& missingFile);
