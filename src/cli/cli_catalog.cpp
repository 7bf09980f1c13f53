/*
 * Gives a command its signed catalog and turns the class or device name on the command line into a
 * descriptor. LoadCliCatalog has to succeed first, because FindCliDevice looks in the catalog it
 * fills. Failures come back as an exit code with text on err, or as a refusal for the caller to
 * print.
 */
#include "cli_catalog.h"

#include "catalog/device_lookup.h"
#include "catalog/signed_catalog.h"
#include "core/program_folders.h"
#include "core/ui_text.h"

int LoadCliCatalog(DeviceCatalog& catalog, std::ostream& err) {
    const wxString folder = CurrentProgramFolders().program;
    const CatalogLoad loaded = LoadSignedCatalog(catalog, folder);
    if (loaded == CatalogLoad::Loaded) {
        catalog.BuildDeviceList();
        return 0;
    }
    err << CatalogLoadMessage(loaded).utf8_string() << "\n";
    const wxString missing = MissingCatalogFile(folder);
    if (!missing.empty())
        err << (TR("Brak pliku katalogu urządzeń: ") + missing).utf8_string() << "\n";
    return CatalogExitCode(loaded);
}

bool FindCliDevice(const DeviceCatalog& catalog, const CliOptions& o, const wxString& connection,
                   DeviceDescriptor& out, wxString& refusal) {
    // Option parsing lets through exactly one of the two names, so an empty class means that a
    // device name was given.
    const bool byClass = !o.className.empty();
    const DeviceLookup found = FindOfferedDevice(catalog, byClass ? o.className : o.deviceName,
                                                 byClass, connection, out, refusal);
    if (found == DeviceLookup::Found) return true;
    refusal = TR("Błąd wyboru urządzenia! (1)") + L"\n" + refusal;
    if (found == DeviceLookup::UnknownName)
        refusal += L" " + TR("Lista urządzeń: kelvorro-cli devices");
    return false;
}
