/*
 * Chooses which settings file applies and reads two on/off switches from it. ChooseSettingsFile
 * works on the folders it is given, while SettingsFilePath feeds it the current ones;
 * ReadSettingsFile takes whatever path the caller passes.
 */
#include "settings.h"

#include "core/program_folders.h"

#include <wx/fileconf.h>
#include <wx/filename.h>

wxString ChooseSettingsFile(const ProgramFolders& folders) {
    // The user's file must already exist to be chosen; otherwise the one in the program folder is
    // named, whether it exists or not.
    if (folders.installed && !folders.userConfig.empty() && wxFileName::FileExists(folders.userConfig))
        return folders.userConfig;
    wxFileName path(folders.program, L"config.ini");
    path.MakeAbsolute();
    return path.GetFullPath();
}

wxString SettingsFilePath() { return ChooseSettingsFile(CurrentProgramFolders()); }

namespace {

bool IsOne(const wxFileConfig& config, const wxString& key) {
    if (!config.HasEntry(key)) return false;
    long value = 0;
    // Text that is not a number counts as 0, so "yes" leaves a switch off.
    if (!config.Read(key, wxString()).ToLong(&value)) value = 0;
    return value == 1;
}

}  // namespace

ShellSettings ReadSettingsFile(const wxString& path) {
    ShellSettings settings;
    if (!wxFileName::FileExists(path)) return settings;
    // Only the local file: the settings library would otherwise also look for a
    // system-wide file named after the application.
    wxFileConfig config(wxString(), wxString(), path, wxString(), wxCONFIG_USE_LOCAL_FILE);
    config.SetExpandEnvVars(false);
    config.SetPath(L"/");
    settings.settlementEnabled = IsOne(config, L"Rozliczeniowy");
    settings.extendedHeader = IsOne(config, L"RozszerzonyNaglowek");
    return settings;
}
