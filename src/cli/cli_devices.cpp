/*
 * Lists the catalog's offered devices as a table or as JSON. Rows pairs each offered entry with
 * its catalog type, and WriteTable or WriteJson prints those rows, so both forms hold the same
 * devices in the same order. The rows point into the catalog, which has to live and stay unchanged
 * until they are written.
 */
#include "cli_devices.h"

#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_catalog.h"
#include "core/ui_text.h"

namespace {

struct Row {
    // Points into availableDevices, so a change to that vector could leave it dangling.
    const DeviceDescriptor* device;
    std::string type;  // the catalog type: which reader serves the device
};

std::vector<Row> Rows(const DeviceCatalog& catalog) {
    std::vector<Row> rows;
    for (const DeviceDescriptor& d : catalog.availableDevices) {
        Row row{&d, std::string()};
        // The type is the key of the catalog map, found again by device name and class; the
        // connection is left out of the match. With several matching types the last in the map's
        // order stays, with none the type is empty.
        for (const auto& [type, entries] : catalog.catalog)
            for (const DeviceDescriptor& e : entries)
                if (e.devName == d.devName && e.className == d.className) row.type = type;
        rows.push_back(row);
    }
    return rows;
}

wxString Joined(const std::vector<std::string>& names) {
    wxString out;
    for (const std::string& n : names) out += (out.empty() ? L"" : L" ") + wxString::FromUTF8(n);
    return out;
}

void WriteTable(const std::vector<Row>& rows, std::ostream& out) {
    std::vector<std::vector<wxString>> cells = {{TR("URZĄDZENIE"), TR("KLASA"), TR("TYP"),
                                                 TR("POŁĄCZENIE"), TR("PARAMETRY"), TR("TRYB"),
                                                 TR("FLAGI")}};
    for (const Row& r : rows) {
        const DeviceDescriptor& d = *r.device;
        const std::string mode = WorkModeToken(d.workMode);
        cells.push_back(
            {d.devName, d.className, wxString::FromUTF8(r.type), d.connection, d.connectionParams,
             mode.empty() ? wxString(L"-") : wxString::FromUTF8(mode), Joined(FlagNames(d.flags))});
    }
    // The heading row is measured too, so a column is at least as wide as its title. Lengths are
    // taken before the conversion to UTF-8, so Polish letters don't shift the columns.
    std::vector<size_t> width(cells[0].size(), 0);
    for (const auto& line : cells)
        for (size_t c = 0; c < line.size(); ++c) width[c] = std::max(width[c], line[c].length());
    // Each cell but the last is padded to its column's width plus two: in a column 10 wide, a
    // 6-character cell gets 10 - 6 + 2 = 6 spaces. Trim drops the padding left at the end of a
    // line whose flags are empty.
    for (const auto& line : cells) {
        wxString text;
        for (size_t c = 0; c < line.size(); ++c)
            text += c + 1 < line.size() ? line[c] + wxString(L' ', width[c] - line[c].length() + 2)
                                        : line[c];
        out << text.Trim().utf8_string() << "\n";
    }
}

void WriteJson(const std::vector<Row>& rows, std::ostream& out) {
    rapidjson::OStreamWrapper stream(out);
    rapidjson::Writer<rapidjson::OStreamWrapper> w(stream);
    auto text = [&w](const wxString& s) {
        const std::string utf8 = s.utf8_string();
        w.String(utf8.c_str(), static_cast<rapidjson::SizeType>(utf8.size()));
    };
    w.StartArray();
    for (const Row& r : rows) {
        const DeviceDescriptor& d = *r.device;
        w.StartObject();
        w.Key("name");
        text(d.devName);
        w.Key("class");
        text(d.className);
        w.Key("type");
        w.String(r.type.c_str());
        w.Key("protocol");
        w.String(ProtocolToken(d.protocol).c_str());
        w.Key("connection");
        text(d.connection);
        w.Key("defParams");
        text(d.connectionParams);
        w.Key("reqMode");
        const std::string mode = WorkModeToken(d.workMode);
        // An empty mode is written as null rather than left out, so every object has the same
        // keys.
        if (mode.empty()) {
            w.Null();
        } else {
            w.String(mode.c_str());
        }
        w.Key("flags");
        w.StartArray();
        for (const std::string& flag : FlagNames(d.flags)) w.String(flag.c_str());
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    out << "\n";
}

}  // namespace

int RunCliDevices(const CliOptions& o, std::ostream& out, std::ostream& err) {
    DeviceCatalog catalog;
    if (const int code = LoadCliCatalog(catalog, err)) return code;
    const std::vector<Row> rows = Rows(catalog);
    if (o.json) {
        WriteJson(rows, out);
    } else {
        WriteTable(rows, out);
    }
    return 0;
}
