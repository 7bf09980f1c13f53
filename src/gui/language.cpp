#include "language.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

wxLocale* CreateLocale(const wxString& name) {
    auto* locale = new wxLocale;
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name);
    {
        // wxLocale reports a missing system locale in a message box.
        wxLogNull quiet;
        if (info && wxLocale::IsAvailable(info->Language)) {
            locale->Init(info->Language, wxLOCALE_LOAD_DEFAULT);
            wxLogDebug(L"Setting language to: %s", info->CanonicalName);
        } else if (info) {
            // Number formats stay those of the C locale; texts still come
            // from the catalogs of the language asked for.
            auto* translations = new wxTranslations;
            translations->SetLanguage(static_cast<wxLanguage>(info->Language));
            wxTranslations::Set(translations);
            // The toolkit's own texts (stock buttons, file and print dialogs).
            translations->AddStdCatalog();
        } else {
            locale->Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
        }
    }
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(L"./locale");
    if (wxTranslations* translations = wxTranslations::Get()) translations->AddCatalog(L"kelvorro");
    return locale;
}
