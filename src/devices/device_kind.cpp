/*
 * Judges whether data fit the chosen device, from two kinds of evidence. SavedKindRefusal goes by
 * what a file says of its origin and needs no reader. The other checks need a reader that already
 * holds its data, and test them through CheckData against the flags of catalog entries.
 * DataKindRefusal and PlausibilityWarning try the chosen flags first and turn to OtherFittingKind
 * only when there are findings.
 */
#include "device_kind.h"

#include "core/ui_text.h"

#include <set>
#include <string>
#include <utility>

namespace {

const char kCashType[] = "kapra";

std::string CatalogTypeOf(const CatalogMap& catalog, const wxString& className) {
    for (const auto& [type, entries] : catalog)
        for (const DeviceDescriptor& d : entries)
            if (d.className == className) return type;
    return std::string();
}

// An empty type, from a class the catalog does not list, is not the cash type, so such a device is
// treated as a printer.
bool CashFamily(const std::string& type) { return type == kCashType; }

wxString Joined(const std::set<wxString>& names) {
    wxString out;
    for (const wxString& n : names) out += (out.empty() ? wxString() : PL(", ")) + n;
    return out;
}

}  // namespace

// Works from the strongest evidence to the weakest: the recorded device, then the class name, then
// the mere form of the file. A recorded device settles the matter either way, so the later stages
// are not reached.
wxString SavedKindRefusal(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                          const SavedData& saved) {
    const std::string chosenType = CatalogTypeOf(catalog, chosen.className);
    // Our own save names the one device: another reader or other flags read
    // the same bytes as other figures.
    if (saved.deviceKnown) {
        // A class the catalog no longer holds leaves the flags to tell.
        const std::string savedType = CatalogTypeOf(catalog, saved.device.className);
        if ((savedType.empty() || savedType == chosenType) && saved.device.flags == chosen.flags)
            return wxString();
        return wxString::Format(TR("Błędny wybór urządzenia. Plik zapisano dla urządzenia: %s."),
                                saved.device.name);
    }
    std::set<wxString> names;
    // An equal class name skips the search and leaves names empty, so only the form check further
    // down can still refuse.
    if (saved.className != chosen.className) {
        for (const auto& [type, entries] : catalog)
            for (const DeviceDescriptor& d : entries) {
                // The image file keeps the name cut to 15 characters.
                if (saved.className.empty() || (d.className != saved.className &&
                                                d.className.Left(15) != saved.className))
                    continue;
                // One matching entry of the chosen kind accepts the file, even when names already
                // holds others. A cut name can match several classes: two that differ only from
                // the 16th character on both match the same saved name.
                if (type == chosenType && d.flags == chosen.flags) return wxString();
                names.insert(d.devName);
            }
    }
    if (!names.empty())
        return wxString::Format(TR("Błędny wybór urządzenia. Plik zapisano dla urządzenia: %s."),
                                Joined(names));
    // No class to go by: the form still tells a printer from a cash register.
    const bool cash = CashFamily(chosenType);
    if (cash && (saved.form == SavedData::ImageFile || saved.form == SavedData::PlainImage))
        return TR("Błędny wybór urządzenia. Plik zawiera pamięć drukarki fiskalnej, a wybrano "
                  "kasę rejestrującą.");
    if (!cash && saved.form == SavedData::RecordFile)
        return TR("Błędny wybór urządzenia. Plik zawiera zapis kasy rejestrującej, a wybrano "
                  "drukarkę fiskalną.");
    return wxString();
}

wxString OtherFittingKind(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                          const BaseDevice& reader) {
    const std::string chosenType = CatalogTypeOf(catalog, chosen.className);
    const bool cash = CashFamily(chosenType);
    std::set<std::pair<std::string, uint32_t>> tried, fitting;
    std::set<wxString> names;
    for (const auto& [type, entries] : catalog) {
        // Only types on the same side of the line between cash registers and printers are
        // candidates.
        if (CashFamily(type) != cash) continue;
        for (const DeviceDescriptor& d : entries) {
            const auto kind = std::make_pair(type, d.flags);
            if (type == chosenType && d.flags == chosen.flags) continue;
            // Each kind is checked once, at its first entry; later entries with the same type and
            // flags reuse the result through fitting and only add their names.
            if (tried.insert(kind).second && reader.CheckData(d.flags).empty())
                fitting.insert(kind);
            if (fitting.count(kind)) names.insert(d.devName);
        }
    }
    // Printer kinds that differ only in the reader share a memory layout.
    std::set<uint32_t> layouts;
    for (const auto& kind : fitting) layouts.insert(kind.second);
    // For example, "df" and "solvar" both fitting with flags 3 make one layout, and the names of
    // both are returned; "df" fitting with flags 3 and with flags 5 makes two, and the answer is
    // empty.
    return layouts.size() == 1 ? Joined(names) : wxString();
}

wxString DataKindRefusal(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                         const BaseDevice& reader) {
    if (reader.CheckData(chosen.flags).empty()) return wxString();
    const wxString other = OtherFittingKind(catalog, chosen, reader);
    // Findings alone do not refuse the load: without a single other layout that fits, the data are
    // let through.
    if (other.empty()) return wxString();
    return wxString::Format(TR("Błędny wybór urządzenia. Dane wyglądają na pamięć urządzenia "
                               "innego rodzaju, np. %s."),
                            other);
}

wxString PlausibilityWarning(const CatalogMap& catalog, const DeviceDescriptor& chosen,
                             const BaseDevice& reader) {
    // Here, unlike in DataKindRefusal, findings are enough for a text; a fitting other kind only
    // adds a closing sentence.
    const PlausibilityFindings findings = reader.CheckData(chosen.flags);
    if (findings.empty()) return wxString();
    wxString text = TR("Dane nie pasują do wybranego urządzenia albo są uszkodzone:") + PL("\n") +
                    FindingsText(findings);
    const wxString other = OtherFittingKind(catalog, chosen, reader);
    if (!other.empty())
        text += wxString::Format(TR("Dane wyglądają na pamięć urządzenia innego rodzaju, np. %s."),
                                 other);
    return text;
}
