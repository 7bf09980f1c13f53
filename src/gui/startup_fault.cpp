/*
 * Builds the catalog failure's text, with any missing path after a blank line.
 */
#include "startup_fault.h"

#include "core/ui_text.h"

wxString CatalogFailureText(const wxString& message, const wxString& missingFile) {
    if (missingFile.empty()) return message;
    return message + L"\n\n" + TR("Brak pliku katalogu urządzeń: ") + missingFile;
}
