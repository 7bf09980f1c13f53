#pragma once
// Outcome of saving a report file, and the message the user sees for it.
#include <wx/string.h>

#include "core/safe_file.h"

enum class SaveResult {
    Saved,
    NoAccess,      // the file exists and may not be replaced
    CannotCreate,  // the file could not be made (folder, disk, font)
};

// Empty for Saved; otherwise the message, naming the file, that the window
// and the command line give for every kind of output (text, PDF, CSV, JSON).
wxString SaveErrorText(SaveResult result, const wxString& path);

// What a failed write means to the user: a file in the way, or none made.
SaveResult SaveResultOf(WriteResult result);
