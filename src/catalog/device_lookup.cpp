/*
 * Searches the offered entries for an exact name and, while doing so, gathers what a refusal would
 * need. If the name matched but the connection did not, the refusal lists that device's
 * connections; if no name matched, it suggests similar ones. Case is ignored only for the
 * suggestions, so the search itself needs the exact spelling. It reads availableDevices, which
 * BuildDeviceList must have filled before.
 */
#include "catalog/device_lookup.h"

#include <algorithm>
#include <vector>

#include "core/ui_text.h"

namespace {

// Edit distance over characters, case folded.
size_t Distance(const wxString& a, const wxString& b) {
    const wxString x = a.Lower(), y = b.Lower();
    std::vector<size_t> row(y.length() + 1);
    for (size_t j = 0; j < row.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= x.length(); ++i) {
        // One row stands in for the full table: diagonal keeps the value up and to the left, which
        // row[j - 1] has already lost. "kot" and "kod" differ by one substitution and give 1.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= y.length(); ++j) {
            const size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// Names near the asked one: holding it (case folded) first, then those a
// few typing slips away or held in it, closest first; at most five.
wxString CloseMatches(const wxString& asked, const wxArrayString& names) {
    struct Near {
        bool holds;
        size_t distance;
        wxString name;
    };
    std::vector<Near> near;
    const wxString folded = asked.Lower();
    for (const wxString& name : names) {
        const wxString n = name.Lower();
        // An empty or one-letter text would be contained in nearly every name, hence the minimum
        // of two characters.
        const bool holds = folded.length() >= 2 && n.Contains(folded);
        const bool held = n.length() >= 2 && folded.Contains(n);
        const size_t d = Distance(asked, name);
        // The tolerance grows with the length: 5 characters allow 2 edits, 12 allow 4.
        if (holds || held || d <= std::max<size_t>(2, asked.length() / 3))
            near.push_back({holds, d, name});
    }
    std::stable_sort(near.begin(), near.end(), [](const Near& l, const Near& r) {
        return l.holds != r.holds ? l.holds : l.distance < r.distance;
    });
    wxString out;
    for (size_t i = 0; i < near.size() && i < 5; ++i)
        out += (i ? L", \"" : L"\"") + near[i].name + L"\"";
    return out;
}

}  // namespace

DeviceLookup FindOfferedDevice(const DeviceCatalog& catalog, const wxString& asked, bool byClass,
                               const wxString& connection, DeviceDescriptor& out,
                               wxString& refusal) {
    wxArrayString names, connections;
    for (const DeviceDescriptor& d : catalog.availableDevices) {
        const wxString& name = byClass ? d.className : d.devName;
        if (names.Index(name) == wxNOT_FOUND) names.Add(name);
        if (name != asked) continue;
        // An empty connection accepts the first entry of that name, so the order of
        // availableDevices decides.
        if (connection.empty() || d.connection == connection) {
            out = d;
            return DeviceLookup::Found;
        }
        if (connections.Index(d.connection) == wxNOT_FOUND) connections.Add(d.connection);
    }
    // Not empty only when the name matched and a specific connection was asked for.
    if (!connections.empty()) {
        wxString list;
        for (const wxString& c : connections) list += (list.empty() ? L"" : L", ") + c;
        refusal = wxString::Format(TR("\"%s\" nie ma połączenia %s; dostępne połączenia: %s."),
                                   asked, connection, list);
        return DeviceLookup::NoSuchConnection;
    }
    refusal = wxString::Format(
        byClass ? TR("Nieznana klasa urządzenia \"%s\".") : TR("Nieznana nazwa urządzenia \"%s\"."),
        asked);
    const wxString near = CloseMatches(asked, names);
    if (!near.empty()) refusal += L" " + TR("Podobne: ") + near + L".";
    return DeviceLookup::UnknownName;
}
