/*
 * Turns a program folder and three environment values into the set of paths the program works
 * with. The marker file decides the outcome: without it only the program folder is filled in, with
 * it the data and config paths are built on the XDG bases. CurrentProgramFolders supplies the real
 * environment, so the lookup itself depends on its arguments and the disk alone.
 */
#include "program_folders.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

const wchar_t kInstallMarkerName[] = L"installation.ini";

namespace {

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback below $HOME; empty when neither is usable.
wxString BaseFolder(const wxString& variable, const wxString& home, const wchar_t* first,
                    const wchar_t* second = nullptr) {
    // A relative value counts as unset and falls through to $HOME.
    if (!variable.empty() && wxFileName::DirName(variable).IsAbsolute()) return variable;
    if (home.empty() || !wxFileName::DirName(home).IsAbsolute()) return wxString();
    wxFileName dir = wxFileName::DirName(home);
    dir.AppendDir(first);
    if (second) dir.AppendDir(second);
    return dir.GetPath();
}

// An empty base stays empty through both joins, so a missing $HOME cannot yield a relative path
// such as kelvorro/config.ini.
wxString Join(const wxString& folder, const wxString& name) {
    return folder.empty() ? wxString() : wxFileName(folder, name).GetFullPath();
}

wxString EnvValue(const wchar_t* name) {
    wxString value;
    return wxGetEnv(name, &value) ? value : wxString();
}

}  // namespace

ProgramFolders FindProgramFolders(const wxString& programFolder, const UserEnvironment& env) {
    ProgramFolders f;
    f.program = programFolder;
    const wxString marker = wxFileName(programFolder, kInstallMarkerName).GetFullPath();
    if (!wxFileName::FileExists(marker)) return f;

    f.installed = true;
    f.catalog = programFolder;
    f.data = Join(BaseFolder(env.dataHome, env.home, L".local", L"share"), L"kelvorro");
    const wxString configFolder = Join(BaseFolder(env.configHome, env.home, L".config"), L"kelvorro");
    f.userConfig = Join(configFolder, L"config.ini");

    wxFileConfig config(wxString(), wxString(), marker, wxString(), wxCONFIG_USE_LOCAL_FILE);
    // Keeps a $ in the path as written.
    config.SetExpandEnvVars(false);
    const wxString locale = config.Read(L"/Locale", wxString());
    if (!locale.empty()) {
        wxFileName dir = wxFileName::DirName(locale);
        // With the program in /opt/app/bin, ../share/locale becomes /opt/app/share/locale; an
        // absolute path stays where it is.
        dir.MakeAbsolute(programFolder);
        dir.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
        f.locale = dir.GetPath();
    }
    return f;
}

ProgramFolders CurrentProgramFolders() {
    UserEnvironment env;
    env.home = EnvValue(L"HOME");
    env.dataHome = EnvValue(L"XDG_DATA_HOME");
    env.configHome = EnvValue(L"XDG_CONFIG_HOME");
    return FindProgramFolders(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(), env);
}
