/*
 * Loads the catalog only after its signatures have been checked, and maps each outcome to an exit
 * code and a message. An empty folder argument stands for the program's own catalog folder in both
 * LoadSignedCatalog and MissingCatalogFile, so the two look at the same paths.
 */
#include "signed_catalog.h"

#include "signature.h"

#include "core/program_folders.h"
#include "core/ui_text.h"

#include <wx/filename.h>

namespace {

const wchar_t* const kCatalogFiles[] = {L"devices.jz", L"devices.sign", L"caps.jz", L"caps.sign"};

wxString CatalogFolder(const wxString& asked) {
    return asked.empty() ? CurrentProgramFolders().catalog : asked;
}

wxString CatalogPath(const wxString& folder, const wchar_t* name) {
    // With no folder at all the bare name is used, which the system resolves against the working
    // directory.
    return folder.empty() ? wxString(name) : wxFileName(folder, name).GetFullPath();
}

}  // namespace

CatalogLoad LoadSignedCatalog(DeviceCatalog& catalog, const wxString& folderAsked) {
    const wxString folder = CatalogFolder(folderAsked);
    auto path = [&folder](const wchar_t* name) { return CatalogPath(folder, name); };
    // Both pairs are checked before either document is parsed, so BadSignature leaves catalog
    // untouched.
    if (VerifyCatalogSignature(path(L"devices.jz"), path(L"devices.sign")) != SignatureCheck::Valid ||
        VerifyCatalogSignature(path(L"caps.jz"), path(L"caps.sign")) != SignatureCheck::Valid)
        return CatalogLoad::BadSignature;
    // Unreadable can come from caps.jz after the device entries were already replaced, so the
    // object then mixes new and old content.
    if (!catalog.LoadDeviceCatalog(path(L"devices.jz")) ||
        !catalog.LoadCapabilities(path(L"caps.jz")))
        return CatalogLoad::Unreadable;
    return CatalogLoad::Loaded;
}

wxString MissingCatalogFile(const wxString& folderAsked) {
    const wxString folder = CatalogFolder(folderAsked);
    // Reports the first missing file in array order, as an absolute path even when the folder is
    // relative.
    for (const wchar_t* name : kCatalogFiles) {
        const wxString path = CatalogPath(folder, name);
        if (!wxFileName::FileExists(path)) return wxFileName(path).GetAbsolutePath();
    }
    return wxString();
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
