#pragma once
// The catalog as the programs start with it: both files verified against
// their signatures first, then read. Shared by the window and the
// command-line tool so that both refuse the same installations.
#include "device_catalog.h"

#include <wx/string.h>

enum class CatalogLoad {
    Loaded,
    BadSignature,  // ends the program with exit code 18
    Unreadable,    // ends the program with exit code 19
};

// devices.jz / caps.jz and their .sign files in folder; when it is empty, in
// the installation's folder for an installed program, else in the working
// directory. Nothing is read from a file before both signatures hold.
CatalogLoad LoadSignedCatalog(DeviceCatalog& catalog, const wxString& folder = wxString());

// The first catalog file missing from that folder (chosen as above), as an
// absolute path; empty when all four are there.
wxString MissingCatalogFile(const wxString& folder = wxString());

int CatalogExitCode(CatalogLoad result);
// The fatal message for a failed load; empty for Loaded.
wxString CatalogLoadMessage(CatalogLoad result);
