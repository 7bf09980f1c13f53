#pragma once
// Where the program finds the files of its installation and where it keeps
// the user's. A build folder runs as it is: catalog and saved data in the
// working directory, config.ini beside the program. An installed program
// (the installation leaves a marker file beside it) sits in a folder users
// cannot write to: it reads the signed catalog from its own folder, saves
// data in the user's data folder, and a config.ini in the user's config
// folder stands in for the installation's.
#include <wx/string.h>

// The marker file beside an installed program. Its key "Locale" names the
// installation's message catalogs, relative to the program's folder.
extern const wchar_t kInstallMarkerName[];

struct ProgramFolders {
    bool installed = false;
    wxString program;     // the program file's folder
    wxString catalog;     // devices.jz, caps.jz; empty: the working directory
    wxString data;        // working directory for saved data; empty: the one started in
    wxString userConfig;  // the user's config.ini, which may not exist; empty when not installed
    wxString locale;      // the installation's message catalogs; empty: none named
};

// $HOME, $XDG_DATA_HOME and $XDG_CONFIG_HOME; empty when unset.
struct UserEnvironment {
    wxString home;
    wxString dataHome;
    wxString configHome;
};

ProgramFolders FindProgramFolders(const wxString& programFolder, const UserEnvironment& env);

// For this process: the program file's folder and the environment.
ProgramFolders CurrentProgramFolders();
