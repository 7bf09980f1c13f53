#pragma once
// The application object: language, version numbers and the one dialog.
#include "window_options.h"

#include <wx/app.h>

#include <cstdint>

class wxLocale;

class KelvorROApp : public wxApp {
public:
    ~KelvorROApp() override;
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;
    // (Re)creates the locale for a language name such as "pl_PL".
    void SetLanguage(const wxString& name);

private:
    wxLocale* locale = nullptr;
    WindowOptions options;
    uint32_t fileVersionMS = 0;
    uint32_t fileVersionLS = 0;
};

wxDECLARE_APP(KelvorROApp);
