/*
 * Decides whether a data file may be used for the chosen device, before and after it is loaded.
 * Refusals that --force can lift go through Overruled first: with force it prints the reason,
 * marks the data and lets them pass, otherwise Refuse prints it and gives 1. Implausible data are
 * only warned about.
 */
#include "cli_data_checks.h"

#include "devices/data_file_gate.h"
#include "devices/device_kind.h"
#include "devices/saved_class.h"

#include "core/ui_text.h"

namespace {
int Refuse(const wxString& text, std::ostream& err) {
    err << text.utf8_string() << "\n";
    return 1;
}
}  // namespace

namespace {
// A refusal the user overrules with --force: said, and the data come with a warning.
bool Overruled(const wxString& text, bool force, bool& forced, std::ostream& err) {
    // Silent without force, because the caller then prints the same text through Refuse.
    if (!force) return false;
    err << (text + PL("\n") + TR("Wczytano mimo to (--force).")).utf8_string() << "\n";
    forced = true;
    return true;
}
}  // namespace

int CheckDataFileBeforeLoad(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                            const wxString& path, bool force, bool& forced, std::ostream& err) {
    const DataFileGate gate = InspectDataFile(path);
    // A missing file is refused even with --force, as there is nothing to load.
    if (gate.outcome == DataFileGate::Missing) return Refuse(gate.text, err);
    if (gate.outcome == DataFileGate::Changed && !Overruled(gate.text, force, forced, err))
        return Refuse(gate.text, err);
    const wxString refusal = SavedKindRefusal(catalog, chosen, InspectSavedData(path));
    // With force a file can fail both checks, and both reasons are printed; forced is set, never
    // cleared.
    return refusal.empty() || Overruled(refusal, force, forced, err) ? 0 : Refuse(refusal, err);
}

int CheckDataAfterLoad(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                       const BaseDevice& reader, bool force, bool& forced, std::ostream& err) {
    const wxString refusal = DataKindRefusal(catalog, chosen, reader);
    return refusal.empty() || Overruled(refusal, force, forced, err) ? 0 : Refuse(refusal, err);
}

bool WarnImplausible(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                     const BaseDevice& reader, std::ostream& err) {
    const wxString warning = PlausibilityWarning(catalog, chosen, reader);
    if (warning.empty()) return false;
    err << warning.utf8_string();
    if (!warning.EndsWith(L"\n")) err << "\n";
    return true;
}
