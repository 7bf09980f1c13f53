#include "kelvorro_app.h"

#include "core/program_folders.h"
#include "devices/image_key.h"
#include "kelvorro_main_dialog.h"
#include "language.h"
#include "settings.h"
#include "version_label.h"
#include "window_options.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include <cstdlib>
#include <iostream>

wxIMPLEMENT_APP(KelvorROApp);

namespace {

// An installed program must not write beside itself: the user's data folder
// becomes the working directory, where read data are saved and file choosers
// open. When it cannot be made the program stays where it was started.
void EnterUserFolders(const ProgramFolders& folders) {
    if (!folders.data.empty() &&
        (wxFileName::DirExists(folders.data) || wxFileName::Mkdir(folders.data, 0700, wxPATH_MKDIR_FULL)))
        wxSetWorkingDirectory(folders.data);
    if (!folders.locale.empty()) wxFileTranslationsLoader::AddCatalogLookupPathPrefix(folders.locale);
    // The file key comes from the same settings file as everything else.
    SetImageKeyConfigPath(SettingsFilePath());
}

}  // namespace

KelvorROApp::~KelvorROApp() { delete locale; }

// Before the display is opened, so that --help and a wrong command line
// answer on a terminal without one.
bool KelvorROApp::Initialize(int& argc, wxChar** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(wxString(argv[i]).utf8_string());
    const std::string problem = ParseWindowOptions(args, options);
    if (!problem.empty() || options.help) {
        (problem.empty() ? std::cout : std::cerr)
            << (problem.empty() ? "" : "kelvorro: " + problem + "\n\n") << kWindowUsage;
        std::exit(problem.empty() ? 0 : 2);
    }
    return wxApp::Initialize(argc, argv);
}

bool KelvorROApp::OnInit() {
    const FileVersion version = ProgramFileVersion();
    fileVersionMS = version.ms;
    fileVersionLS = version.ls;

    const ProgramFolders folders = CurrentProgramFolders();
    if (folders.installed) EnterUserFolders(folders);

    locale = nullptr;
    SetLanguage(L"pl_PL");
    wxInitAllImageHandlers();

    auto* dialog = new KelvorROMainDialog(nullptr);
    // A catalog fault ends the program before any window is on the screen.
    dialog->LoadCatalogOrExit();
    dialog->Show();
    if (!options.device.empty()) {
        // A choice that does not fit is told and the window opens as usual.
        const wxString refused = dialog->PresetConnection(options.device, options.host, options.port);
        if (!refused.empty()) std::cerr << "kelvorro: " << refused.utf8_string() << "\n";
    }
    return true;
}

void KelvorROApp::SetLanguage(const wxString& name) {
    delete locale;
    locale = CreateLocale(name);
}
