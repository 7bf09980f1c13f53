#pragma once
// The two switches of config.ini.
#include <wx/string.h>

struct ShellSettings {
    bool settlementEnabled = false;  // "Rozliczeniowy" = 1
    bool extendedHeader = false;     // "RozszerzonyNaglowek" = 1
};

// config.ini beside the program file (an absolute path).
wxString SettingsFilePath();

// Reads the root-group keys of the file; a missing file or key, or any value
// but 1, leaves the switch off. No system-wide file is consulted.
ShellSettings ReadSettingsFile(const wxString& path);
