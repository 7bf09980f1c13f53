#pragma once
// The two switches of config.ini.
#include <wx/string.h>

struct ShellSettings {
    bool settlementEnabled = false;  // "Rozliczeniowy" = 1
    bool extendedHeader = false;     // "RozszerzonyNaglowek" = 1
};

struct ProgramFolders;

// The settings file, an absolute path: config.ini beside the program file, or
// for an installed program the user's own config.ini when there is one. The
// user's file then stands in for the installation's as a whole, for all the
// window reads from it (switches, ports, file key).
wxString SettingsFilePath();
wxString ChooseSettingsFile(const ProgramFolders& folders);

// Reads the root-group keys of the file; a missing file or key, or any value
// but 1, leaves the switch off. No system-wide file is consulted.
ShellSettings ReadSettingsFile(const wxString& path);
