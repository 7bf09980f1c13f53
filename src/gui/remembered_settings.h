#pragma once
// What the window remembers between sessions in config.ini: the print
// preview's zoom and the folder reports were last saved to.
#include <wx/string.h>

struct RememberedSettings {
    int previewZoom = 0;  // 0: none remembered
    wxString saveFolder;  // empty: none remembered
};

RememberedSettings ReadRememberedSettings(const wxString& settingsPath);
// Each rewrites the settings file crash-safe, keeping its other keys; false
// when it cannot be written (a read-only installation), which costs only
// the remembering.
bool RememberPreviewZoom(const wxString& settingsPath, int zoom);
bool RememberSaveFolder(const wxString& settingsPath, const wxString& folder);
