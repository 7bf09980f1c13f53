#pragma once
// Outcome of saving a report file, and the message the user sees for it.
#include <wx/string.h>

enum class SaveResult {
    Saved,
    NoAccess,      // the file exists and may not be replaced
    CannotCreate,  // the file could not be made (folder, disk, font)
};

// Empty for Saved.
wxString SaveErrorText(SaveResult result);
