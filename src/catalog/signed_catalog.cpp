#include "signed_catalog.h"

#include "signature.h"

#include "core/program_folders.h"
#include "core/ui_text.h"

#include <wx/filename.h>

CatalogLoad LoadSignedCatalog(DeviceCatalog& catalog, const wxString& folderAsked) {
    const wxString folder = folderAsked.empty() ? CurrentProgramFolders().catalog : folderAsked;
    auto path = [&folder](const wchar_t* name) {
        return folder.empty() ? wxString(name) : wxFileName(folder, name).GetFullPath();
    };
    if (VerifyCatalogSignature(path(L"devices.jz"), path(L"devices.sign")) != SignatureCheck::Valid ||
        VerifyCatalogSignature(path(L"caps.jz"), path(L"caps.sign")) != SignatureCheck::Valid)
        return CatalogLoad::BadSignature;
    if (!catalog.LoadDeviceCatalog(path(L"devices.jz")) ||
        !catalog.LoadCapabilities(path(L"caps.jz")))
        return CatalogLoad::Unreadable;
    return CatalogLoad::Loaded;
}

int CatalogExitCode(CatalogLoad result) {
    switch (result) {
        case CatalogLoad::BadSignature: return 18;
        case CatalogLoad::Unreadable: return 19;
        default: return 0;
    }
}

wxString CatalogLoadMessage(CatalogLoad result) {
    switch (result) {
        case CatalogLoad::BadSignature:
            return TR("Błąd krytyczny instalacji - niepoprawne podpisy cyfrowe plików instalacji. "
                      "Prosimy zainstalować aplikację ponownie.");
        case CatalogLoad::Unreadable:
            return TR("Błąd krytyczny instalacji - niepoprawne pliki danych aplikacji. "
                      "Prosimy zainstalować aplikację ponownie.");
        default: return wxString();
    }
}
