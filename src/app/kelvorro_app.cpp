#include "kelvorro_app.h"

#include "kelvorro_main_dialog.h"
#include "language.h"
#include "version_label.h"

#include <wx/image.h>
#include <wx/intl.h>

wxIMPLEMENT_APP(KelvorROApp);

KelvorROApp::~KelvorROApp() { delete locale; }

bool KelvorROApp::OnInit() {
    const FileVersion version = ProgramFileVersion();
    fileVersionMS = version.ms;
    fileVersionLS = version.ls;

    locale = nullptr;
    SetLanguage(L"pl_PL");
    wxInitAllImageHandlers();

    auto* dialog = new KelvorROMainDialog(nullptr);
    dialog->Show();
    return true;
}

void KelvorROApp::SetLanguage(const wxString& name) {
    delete locale;
    locale = CreateLocale(name);
}
