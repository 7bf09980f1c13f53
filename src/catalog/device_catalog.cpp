/*
 * Turns the two compressed JSON documents into the list of devices on offer. Both loaders take the
 * same path: decompress into a bounded buffer, parse it as one object, then pick out members by
 * name and type. LoadDeviceCatalog stores one descriptor per connection, LoadCapabilities stores
 * the enabled classes, and BuildDeviceList joins the two by class name, so it has to run after
 * both. The name tables work in both directions: from text to value while loading, from value to
 * text in FlagNames and the token functions.
 */
#include "catalog/device_catalog.h"

#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zstream.h>

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "catalog/json_text.h"

namespace {

using rapidjson::Value;

// The flag bits by the names devices.jz uses; matched exactly.
const struct {
    const char* name;
    uint32_t bit;
} kFlagNames[] = {
    {"FLAG_RTSCTS_ONLY", FLAG_RTSCTS_ONLY},
    {"FLAG_NO_EJ", FLAG_NO_EJ},
    {"FLAG_NO_FV_PRN", FLAG_NO_FV_PRN},
    {"FLAG_NO_FV_MF", FLAG_NO_FV_MF},
    {"FLAG_KWITY_PARKING", FLAG_KWITY_PARKING},
    {"FLAG_APTEKA", FLAG_APTEKA},
    {"FLAG_APTEKA_EXT", FLAG_APTEKA_EXT},
    {"FLAG_HEAD_SEKCJA", FLAG_HEAD_SEKCJA},
    {"FLAG_ONLY_ACTIVE_TOTALS", FLAG_ONLY_ACTIVE_TOTALS},
    {"FLAG_KOD_ZEROWANIA", FLAG_KOD_ZEROWANIA},
    {"FLAG_ALWAYS_8_BIT", FLAG_ALWAYS_8_BIT},
    {"FLAG_DATA_STARTSTOP", FLAG_DATA_STARTSTOP},
    {"FLAG_ID_SET2", FLAG_ID_SET2},
    {"FLAG_FM_1MEG", FLAG_FM_1MEG},
    {"FLAG_MULTIMODE", FLAG_MULTIMODE},
    {"FLAG_FREE_IS_ZERO", FLAG_FREE_IS_ZERO},
    {"FLAG_HOMOL_2015", FLAG_HOMOL_2015},
    {"FLAG_ENABLE_STOP_BITS", FLAG_ENABLE_STOP_BITS},
    {"FLAG_BILET_2015", FLAG_BILET_2015},
    {"FLAG_FM_512K_2015", FLAG_FM_512K_2015},
    {"FLAG_FM_256K", FLAG_FM_256K},
    {"FLAG_FM_START_1MEG", FLAG_FM_START_1MEG},
    {"FLAG_CLOSURE_SHORT_DATE", FLAG_CLOSURE_SHORT_DATE},
    {"FLAG_RO_SHORT_ELEKTR", FLAG_RO_SHORT_ELEKTR},
    {"FLAG_BILET_IGNORED_MODE", FLAG_BILET_IGNORED_MODE},
};

const struct {
    const char* name;
    int32_t value;
} kProtocolNames[] = {
    {"PROTO_KELVOR", PROTO_KELVOR},
    {"PROTO_SOLVAR", PROTO_SOLVAR},
    {"PROTO_CASH", PROTO_CASH},
}, kWorkModeNames[] = {
    {"WORKMODE_STANDARD", WORKMODE_STANDARD},
    {"WORKMODE_PHARMACY", WORKMODE_PHARMACY},
    {"WORKMODE_TAXFREE", WORKMODE_TAXFREE},
    {"WORKMODE_BILET", WORKMODE_BILET},
};

std::string Bytes(const Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

wxString Text(const Value& v) { return wxString::FromUTF8(v.GetString(), v.GetStringLength()); }

// The member name of v if it is present and a string, else null.
const Value* StringMember(const Value& v, const char* name) {
    // v must be an object, since FindMember asserts on other types. The callers test IsObject
    // first, and ParseJsonObject has done so for the document itself.
    const auto it = v.FindMember(name);
    return it != v.MemberEnd() && it->value.IsString() ? &it->value : nullptr;
}

const Value* ArrayMember(const Value& v, const char* name) {
    const auto it = v.FindMember(name);
    return it != v.MemberEnd() && it->value.IsArray() ? &it->value : nullptr;
}

// Exact, case-sensitive match. The caller chooses the value for a name that has no row, so a new
// name in the catalog does not make the load fail.
template <size_t N, typename T>
int32_t Lookup(const T (&table)[N], const Value& name, int32_t unknown) {
    const std::string s = Bytes(name);
    for (const auto& row : table)
        if (s == row.name) return row.value;
    return unknown;
}

// Unknown names and elements that are not strings add no bit, and a repeated name changes nothing.
// ["FLAG_NO_EJ", "FLAG_APTEKA"] gives 0x2 | 0x20 = 0x22.
uint32_t FlagBits(const Value& flags) {
    uint32_t bits = 0;
    for (const Value& name : flags.GetArray()) {
        if (!name.IsString()) continue;
        const std::string s = Bytes(name);
        for (const auto& row : kFlagNames)
            if (s == row.name) bits |= row.bit;
    }
    return bits;
}

// The text of ReadCatalogFile without its closing NUL.
bool ParseObject(const std::vector<char>& text, rapidjson::Document& doc) {
    // ParseJsonObject refuses text with a NUL in it, so the appended one must be left out. A
    // successful ReadCatalogFile leaves at least two bytes, so the subtraction cannot wrap.
    return ParseJsonObject(text.data(), text.size() - 1, doc);
}

// What a devices.jz may expand to: one descriptor per connection repeats the
// device's texts, so a small document could otherwise ask for gigabytes.
struct Budget {
    size_t entries = DeviceCatalog::kMaxEntries;
    size_t textBytes = DeviceCatalog::kMaxEntryText;

    // Charges one descriptor before it is stored. The text is compared with what is left before it
    // is subtracted, so textBytes cannot wrap, and a refused descriptor leaves both counters as
    // they were. A device with 300 characters of shared text and ten connections costs ten entries
    // and at least 3000 characters.
    bool Take(const DeviceDescriptor& d) {
        const size_t text = d.devName.length() + d.className.length() + d.connection.length() +
                            d.connectionParams.length();
        if (entries == 0 || text > textBytes) return false;
        --entries;
        textBytes -= text;
        return true;
    }
};

// Appends the descriptors of one device entry (one per connection) to list;
// an entry lacking a required member, or of the wrong type, adds nothing.
// False when the catalog outgrows the budget.
bool AddDevice(const Value& device, std::vector<DeviceDescriptor>& list, Budget& budget) {
    // A skipped device still returns true, because false makes LoadDeviceCatalog give up the whole
    // document.
    if (!device.IsObject()) return true;
    const Value* className = StringMember(device, "className");
    const Value* devName = StringMember(device, "devName");
    const Value* connections = ArrayMember(device, "connections");
    const Value* protocol = StringMember(device, "protocolType");
    if (!className || !devName || !connections || !protocol) return true;

    // d holds what the connections of this device share; each connection below gets its own copy.
    DeviceDescriptor d;
    d.className = Text(*className);
    d.devName = Text(*devName);
    d.protocol = Lookup(kProtocolNames, *protocol, PROTO_UNKNOWN);
    // An absent reqMode and an unknown one both end as WORKMODE_NONE.
    if (const Value* mode = StringMember(device, "reqMode"))
        d.workMode = Lookup(kWorkModeNames, *mode, WORKMODE_NONE);
    if (const Value* flags = ArrayMember(device, "flags")) d.flags = FlagBits(*flags);

    for (const Value& conn : connections->GetArray()) {
        if (!conn.IsObject()) continue;
        const Value* kind = StringMember(conn, "connection");
        if (!kind) continue;
        const auto params = conn.FindMember("defParams");
        const bool hasParams = params != conn.MemberEnd();
        // Missing defParams leave connectionParams empty, but defParams of another type drop this
        // connection and keep the device's others.
        if (hasParams && !params->value.IsString()) continue;
        DeviceDescriptor entry = d;
        entry.connection = Text(*kind);
        if (hasParams) entry.connectionParams = Text(params->value);
        if (!budget.Take(entry)) return false;
        list.push_back(std::move(entry));
    }
    return true;
}

// Lower case by Unicode rules whatever the process locale: with LANG unset
// the C locale folds only ASCII, and "ŁÓDŹ" must still meet "łódź".
std::wstring FoldCase(const wxString& s) {
    // Created once and kept for the life of the process. If the system has no C.UTF-8 locale,
    // newlocale gives null and the folding falls back to the rules of the current locale. Each
    // character maps to exactly one other, so the length stays the same.
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    std::wstring folded = s.ToStdWstring();
    for (wchar_t& c : folded)
        c = utf8 ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), utf8))
                 : static_cast<wchar_t>(towlower(static_cast<wint_t>(c)));
    return folded;
}

}  // namespace

// The order comes from the table, so its rows must stay in ascending bit order. Set bits without a
// row are left out.
std::vector<std::string> FlagNames(uint32_t flags) {
    std::vector<std::string> names;
    for (const auto& row : kFlagNames)
        if (flags & row.bit) names.push_back(row.name);
    return names;
}

// PROTO_UNKNOWN has no row and therefore gives an empty string.
std::string ProtocolToken(int32_t protocol) {
    for (const auto& row : kProtocolNames)
        if (row.value == protocol) return row.name;
    return std::string();
}

std::string WorkModeToken(int32_t workMode) {
    for (const auto& row : kWorkModeNames)
        if (row.value == workMode) return row.name;
    return std::string();
}

bool DeviceCatalog::ReadCatalogFile(const wxString& fileName, std::vector<char>& out) {
    out.clear();
    if (!wxZlibInputStream::CanHandleGZip()) return false;
    wxLogNull quiet;  // failures are the caller's to report, not wx's log window's
    wxFileInputStream file(fileName);
    if (!file.IsOk()) return false;
    wxZlibInputStream gz(file, wxZLIB_GZIP);
    if (!gz.IsOk()) return false;

    out.reserve(128000);
    char block[4096];
    for (;;) {
        // Reads full blocks until a short one, which means the end of the stream or an error. With
        // 8192 bytes of content, two reads fill the block and a third returns 0 bytes, and only
        // then is the end of the stream checked.
        gz.Read(block, sizeof block);
        const size_t n = gz.LastRead();
        // Tested before the block is appended, so a small file that expands enormously never makes
        // out larger than the limit. A document of exactly kMaxDocumentSize still passes.
        if (out.size() + n > kMaxDocumentSize) break;
        out.insert(out.end(), block, block + n);
        if (n < sizeof block) {
            // Only a clean end of the gzip stream counts: a truncated or damaged
            // stream (bad data, CRC or length) is not a catalog.
            if (gz.GetLastError() == wxSTREAM_EOF && !out.empty()) {
                out.push_back('\0');
                out.shrink_to_fit();
                return true;
            }
            break;
        }
    }
    // Oversized, damaged and empty content all end here, and no partial text is left for the
    // caller.
    out.clear();
    out.shrink_to_fit();
    return false;
}

bool DeviceCatalog::LoadDeviceCatalog(const wxString& path) {
    std::vector<char> text;
    rapidjson::Document doc;
    if (!ReadCatalogFile(path, text) || !ParseObject(text, doc)) return false;
    const Value* groups = ArrayMember(doc, "catalog");
    if (!groups) return false;

    // Filled on the side and swapped in at the end, so a load that fails halfway leaves the
    // previous catalog as it was. The one budget covers all groups together.
    CatalogMap loaded;
    Budget budget;
    for (const Value& group : groups->GetArray()) {
        if (!group.IsObject()) continue;
        const Value* type = StringMember(group, "type");
        const Value* devices = ArrayMember(group, "devices");
        if (!type || !devices) continue;
        std::vector<DeviceDescriptor> entries;
        for (const Value& device : devices->GetArray())
            if (!AddDevice(device, entries, budget)) return false;
        // A group without a usable entry creates no key in the map.
        if (entries.empty()) continue;
        // Groups that repeat a type are joined under one key, in document order.
        auto& list = loaded[Bytes(*type)];
        list.insert(list.end(), entries.begin(), entries.end());
    }
    catalog.swap(loaded);
    return true;
}

bool DeviceCatalog::LoadCapabilities(const wxString& path) {
    std::vector<char> text;
    rapidjson::Document doc;
    if (!ReadCatalogFile(path, text) || !ParseObject(text, doc)) return false;
    const Value* version = StringMember(doc, "version");
    const Value* brand = StringMember(doc, "brand");
    const auto devices = doc.FindMember("devices");
    // The required members are checked before the first assignment, so a failed call changes no
    // field.
    if (!version || !brand || devices == doc.MemberEnd()) return false;

    versionText = Text(*version);
    brandText = Text(*brand);
    enabledClasses.clear();
    if (devices->value.IsArray())
        for (const Value& name : devices->value.GetArray())
            if (name.IsString()) enabledClasses.push_back(Bytes(name));
    return true;
}

wxArrayString DeviceCatalog::BuildDeviceList() {
    // Pointers avoid copying the descriptors for the sort; they hold because catalog is not
    // changed here. Entries with equal names keep the order of the map and, within a type, of the
    // file.
    std::vector<const DeviceDescriptor*> all;
    for (const auto& group : catalog)
        for (const DeviceDescriptor& d : group.second) all.push_back(&d);
    std::stable_sort(all.begin(), all.end(), [](const DeviceDescriptor* a, const DeviceDescriptor* b) {
        return a->devName.compare(b->devName) < 0;
    });

    const std::set<std::string> enabled(enabledClasses.begin(), enabledClasses.end());
    availableDevices.clear();
    for (const DeviceDescriptor* d : all)
        if (enabled.count(d->className.utf8_string()) != 0) availableDevices.push_back(*d);

    wxArrayString names;
    // availableDevices keeps an entry per connection, while the returned list folds them into one
    // name. The first spelling in sort order wins: of "Alfa" and "ALFA" only "ALFA" is returned,
    // though the entries of both stay available.
    std::set<std::wstring> seen;
    for (const DeviceDescriptor& d : availableDevices)
        if (seen.insert(FoldCase(d.devName)).second) names.Add(d.devName);
    return names;
}
