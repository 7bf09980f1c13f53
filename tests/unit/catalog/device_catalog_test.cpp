// devices.jz and caps.jz documents: what loads, what is skipped, what fails,
// and how the device list is built from the two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/device_catalog.h"
#include "unit/catalog/catalog_files.h"

namespace {

// The parts are name, connection, parameters, class, flags, protocol and work mode. Flags print in
// hex, where %#x gives a plain 0 for no flags but 0x2 for the second bit; a protocol or work mode
// that was not recognised shows as -1.
std::string Describe(const std::string& type, const DeviceDescriptor& d) {
    char bits[32];
    snprintf(bits, sizeof bits, "%#x|%d|%d", d.flags, d.protocol, d.workMode);
    return type + ": " + d.devName.utf8_string() + "|" + d.connection.utf8_string() + "|" +
           d.connectionParams.utf8_string() + "|" + d.className.utf8_string() + "|" + bits;
}

// Lines follow the order of the map and then of each group's list, so comparing two dumps checks
// the order as well as the content.
std::vector<std::string> Dump(const CatalogMap& catalog) {
    std::vector<std::string> lines;
    for (const auto& group : catalog)
        for (const DeviceDescriptor& d : group.second) lines.push_back(Describe(group.first, d));
    return lines;
}

// One group "g" holding the given device entries.
std::string Group(const std::string& devices) {
    // The text before the first group, {"catalog":[, is 12 characters long. One of the document
    // cases cuts it off with substr(12) to put other elements in front of the group, so a change
    // here has to be carried over there.
    return R"({"catalog":[{"type":"g","devices":[)" + devices + "]}]}";
}

// A device entry with every required member; extra members are spliced in.
std::string Device(const std::string& extra = "", const std::string& name = "D") {
    // The extra text lands just before the closing brace and must start with its own comma. With a
    // single connection, the entry yields exactly one descriptor.
    return R"({"className":"C","devName":")" + name +
           R"(","protocolType":"PROTO_CASH","connections":[{"connection":"RS232","defParams":"P"}])" +
           extra + "}";
}

// The entries are the expected Dump lines in order; they are compared only when the document is
// expected to load.
struct DocCase {
    const char* what;
    std::string json;
    bool loads;
    std::vector<std::string> entries;
};

class DeviceCatalogDocs : public ::testing::TestWithParam<DocCase> {};

TEST_P(DeviceCatalogDocs, LoadsWhatIsWellFormedAndSkipsTheRest) {
    const DocCase& c = GetParam();
    TempDir dir;
    DeviceCatalog cat;
    // A successful load has to replace the old content. If this entry survived, it would show up
    // as an additional line in the dump, even for the empty catalog.
    cat.catalog["stale"].push_back(DeviceDescriptor());
    const bool loaded = cat.LoadDeviceCatalog(WriteJz(dir, "devices.jz", c.json));
    ASSERT_EQ(c.loads, loaded);
    if (loaded) {
        EXPECT_EQ(c.entries, Dump(cat.catalog));
    }
}

// Each of these keys produces two cases in DocCases, one with the key renamed and one with a value
// of the wrong type.
const std::string kRequiredMissing[] = {"className", "devName", "protocolType", "connections"};

std::vector<DocCase> DocCases() {
    // What Device() gives without extras: no flags (0), PROTO_CASH as 2 and no required work mode
    // (-1).
    const std::string plain = "g: D|RS232|P|C|0|2|-1";
    // The cases show three levels of tolerance. Broken JSON, or a root without a catalog array,
    // fails the whole load. A bad group, device or connection is dropped while its neighbours
    // stay. A bad optional member or an unknown protocol name leaves the entry in place with the
    // default value. Flags are combined by OR, so naming one twice changes nothing: bit 24 and bit
    // 0 give 0x1000001. A group type that occurs twice, like "vix", collects the entries of both
    // groups.
    std::vector<DocCase> cases = {
        {"empty catalog", R"({"catalog":[]})", true, {}},
        {"no catalog", R"({"devices":[]})", false, {}},
        {"catalog not an array", R"({"catalog":{"type":"g"}})", false, {}},
        {"root not an object", R"([{"catalog":[]}])", false, {}},
        {"syntax error", R"({"catalog":[)", false, {}},
        {"comment", "{\"catalog\":[] /* no */}", false, {}},
        {"trailing text", R"({"catalog":[]} x)", false, {}},
        {"plain device", Group(Device()), true, {plain}},
        {"extra keys ignored", Group(Device(R"(,"x":{"y":[1]})")), true, {plain}},
        {"group not an object", R"({"catalog":[1,"g",)" + Group(Device()).substr(12), true, {plain}},
        {"group without type", R"({"catalog":[{"devices":[)" + Device() + "]}]}", true, {}},
        {"type not a string", R"({"catalog":[{"type":7,"devices":[)" + Device() + "]}]}", true, {}},
        {"devices not an array", R"({"catalog":[{"type":"g","devices":)" + Device() + "}]}", true, {}},
        {"device not an object", Group("[], \"D\", " + Device()), true, {plain}},
        {"unknown protocol kept, no reader protocol",
         Group(R"({"className":"C","devName":"D","protocolType":"PROTO_X","connections":[{"connection":"RS232"}]})"),
         true, {"g: D|RS232||C|0|-1|-1"}},
        {"connections in file order, bad ones skipped",
         Group(R"({"className":"C","devName":"D","protocolType":"PROTO_SOLVAR","connections":[)"
               R"({"connection":"RS232","defParams":"COM1,9600,8,N,1,N,"}, 5, {"defParams":"x"},)"
               R"({"connection":7}, {"connection":"X","defParams":3}, {"connection":"TCP/IP"}]})"),
         true, {"g: D|RS232|COM1,9600,8,N,1,N,|C|0|1|-1", "g: D|TCP/IP||C|0|1|-1"}},
        {"flags empty array", Group(Device(R"(,"flags":[])")), true, {plain}},
        {"flags a single string", Group(Device(R"(,"flags":"FLAG_NO_EJ")")), true, {plain}},
        {"flags unknown, wrong case and non-string ignored",
         Group(Device(R"(,"flags":["FLAG_NO_EJ","FLAG_BOGUS","flag_always_8_bit",1024,null])")), true,
         {"g: D|RS232|P|C|0x2|2|-1"}},
        {"flags highest and lowest",
         Group(Device(R"(,"flags":["FLAG_BILET_IGNORED_MODE","FLAG_RTSCTS_ONLY","FLAG_RTSCTS_ONLY"])")),
         true, {"g: D|RS232|P|C|0x1000001|2|-1"}},
        {"reqMode known", Group(Device(R"(,"reqMode":"WORKMODE_BILET")")), true, {"g: D|RS232|P|C|0|2|3"}},
        {"reqMode unknown", Group(Device(R"(,"reqMode":"WORKMODE_SHOP")")), true, {plain}},
        {"reqMode not a string", Group(Device(R"(,"reqMode":1)")), true, {plain}},
        {"Polish device name", Group(Device("", "KASA Łódź")), true, {"g: KASA Łódź|RS232|P|C|0|2|-1"}},
        {"groups in byte order, entries in file order",
         R"({"catalog":[{"type":"vix","devices":[)" + Device("", "B") + "," + Device("", "A") +
             R"(]},{"type":"df","devices":[)" + Device("", "Z") + R"(]},{"type":"vix","devices":[)" +
             Device("", "C") + "]}]}",
         true,
         {"df: Z|RS232|P|C|0|2|-1", "vix: B|RS232|P|C|0|2|-1", "vix: A|RS232|P|C|0|2|-1",
          "vix: C|RS232|P|C|0|2|-1"}},
    };
    for (const std::string& key : kRequiredMissing) {
        std::string dev = Device();
        // Position of the opening quote of the key. Adding 1 reaches its first letter; adding the
        // key length and 3 skips both quotes and the colon and reaches the value. For className
        // that is 1 + 9 + 3 = 13, and the text becomes "className":1,"other":"C", which is still
        // valid JSON.
        const size_t at = dev.find("\"" + key + "\"");
        std::string renamed = dev, retyped = dev;
        renamed.replace(at + 1, key.size(), "other");
        retyped.insert(at + key.size() + 3, "1,\"other\":");  // value becomes a number
        // A good device follows the damaged one, so the single expected line shows that just the
        // damaged entry was skipped and reading went on.
        cases.push_back({"device without a required member", Group(renamed + "," + Device()), true, {plain}});
        cases.push_back({"required member of the wrong type", Group(retyped + "," + Device()), true, {plain}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Docs, DeviceCatalogDocs, ::testing::ValuesIn(DocCases()));

TEST(DeviceCatalog, EveryFlagNameSetsItsOwnBit) {
    // The position in this array is the bit number the name must set, so the order matters:
    // FLAG_ALWAYS_8_BIT at position 10 has to give 0x400. A new name goes at the position of its
    // bit, and the expected count of 25 changes with it.
    const char* names[] = {
        "FLAG_RTSCTS_ONLY", "FLAG_NO_EJ", "FLAG_NO_FV_PRN", "FLAG_NO_FV_MF", "FLAG_KWITY_PARKING",
        "FLAG_APTEKA", "FLAG_APTEKA_EXT", "FLAG_HEAD_SEKCJA", "FLAG_ONLY_ACTIVE_TOTALS",
        "FLAG_KOD_ZEROWANIA", "FLAG_ALWAYS_8_BIT", "FLAG_DATA_STARTSTOP", "FLAG_ID_SET2",
        "FLAG_FM_1MEG", "FLAG_MULTIMODE", "FLAG_FREE_IS_ZERO", "FLAG_HOMOL_2015",
        "FLAG_ENABLE_STOP_BITS", "FLAG_BILET_2015", "FLAG_FM_512K_2015", "FLAG_FM_256K",
        "FLAG_FM_START_1MEG", "FLAG_CLOSURE_SHORT_DATE", "FLAG_RO_SHORT_ELEKTR",
        "FLAG_BILET_IGNORED_MODE"};
    std::string devices;
    // One device per flag, kept in file order, so that list[bit] belongs to names[bit].
    for (const char* n : names) {
        if (!devices.empty()) devices += ",";
        devices += Device(std::string(R"(,"flags":[")") + n + "\"]");
    }
    TempDir dir;
    DeviceCatalog cat;
    ASSERT_TRUE(cat.LoadDeviceCatalog(WriteJz(dir, "devices.jz", Group(devices))));
    const auto& list = cat.catalog.at("g");
    // Stops the test on a wrong count, before the loop could index names past its end.
    ASSERT_EQ(25u, list.size());
    for (size_t bit = 0; bit < list.size(); ++bit) EXPECT_EQ(1u << bit, list[bit].flags) << names[bit];
}

TEST(DeviceCatalog, FailedLoadKeepsThePreviousCatalog) {
    TempDir dir;
    DeviceCatalog cat;
    ASSERT_TRUE(cat.LoadDeviceCatalog(WriteJz(dir, "a.jz", Group(Device()))));
    // Two ways to fail, broken JSON and a file that does not exist. Neither may touch the entry
    // loaded before, so a loader must not clear the catalog until the new document has been read
    // completely.
    EXPECT_FALSE(cat.LoadDeviceCatalog(WriteJz(dir, "b.jz", R"({"catalog":)")));
    EXPECT_FALSE(cat.LoadDeviceCatalog(dir.WxFile("missing.jz")));
    EXPECT_EQ(1u, cat.catalog.at("g").size());
}

// One device with n connections: the document stays small, its descriptors not.
std::string Fanout(size_t n, const std::string& name) {
    // Every connection becomes a descriptor with its own copy of the device name, so the memory
    // needed grows with n times the name length while the repetitive JSON packs into a small file.
    std::string conns;
    for (size_t i = 0; i < n; ++i) conns += std::string(i ? "," : "") + R"({"connection":"R"})";
    return Group(R"({"className":"C","devName":")" + name +
                 R"(","protocolType":"PROTO_CASH","connections":[)" + conns + "]}");
}

TEST(DeviceCatalog, ExpansionBeyondTheLimitsIsRefused) {
    TempDir dir;
    DeviceCatalog cat;
    // The entry limit is inclusive: exactly kMaxEntries descriptors load, one more is refused.
    EXPECT_TRUE(cat.LoadDeviceCatalog(WriteJz(dir, "a.jz", Fanout(DeviceCatalog::kMaxEntries, "D"))));
    EXPECT_FALSE(cat.LoadDeviceCatalog(WriteJz(dir, "b.jz", Fanout(DeviceCatalog::kMaxEntries + 1, "D"))));
    // A name of 1 MiB makes the text limit reachable with few entries.
    const std::string longName(1024 * 1024, 'N');
    // Each entry is counted as the name plus 3 further characters. The division rounds down, so
    // this is the largest number of entries within the limit, and one more exceeds it.
    const size_t fits = DeviceCatalog::kMaxEntryText / (longName.size() + 3);
    EXPECT_TRUE(cat.LoadDeviceCatalog(WriteJz(dir, "c.jz", Fanout(fits, longName))));
    EXPECT_FALSE(cat.LoadDeviceCatalog(WriteJz(dir, "d.jz", Fanout(fits + 1, longName))));
}

// Version, brand and classes are compared only for documents that load. The classes are expected
// in file order with duplicates kept.
struct CapsCase {
    const char* what;
    std::string json;
    bool loads;
    std::string version, brand;
    std::vector<std::string> classes;
};

class CapabilitiesDocs : public ::testing::TestWithParam<CapsCase> {};

TEST_P(CapabilitiesDocs, ReadsVersionBrandAndClasses) {
    const CapsCase& c = GetParam();
    TempDir dir;
    DeviceCatalog cat;
    // Must be gone after a successful load; the case with an empty devices array would reveal a
    // loader that only appends.
    cat.enabledClasses = {"stale"};
    const bool loaded = cat.LoadCapabilities(WriteJz(dir, "caps.jz", c.json));
    ASSERT_EQ(c.loads, loaded);
    if (!loaded) return;
    EXPECT_EQ(c.version, cat.versionText.utf8_string());
    EXPECT_EQ(c.brand, cat.brandText.utf8_string());
    EXPECT_EQ(c.classes, cat.enabledClasses);
}

// All three keys must be present, and version and brand must be strings, though they may be empty.
// The devices value is treated more loosely: if it is not an array the load succeeds with no
// classes, and elements that are not strings are passed over. In the last case 0xC5 opens a
// two-byte UTF-8 sequence but a quote follows it, so the document is refused.
INSTANTIATE_TEST_SUITE_P(
    Docs, CapabilitiesDocs,
    ::testing::Values(
        CapsCase{"complete", R"({"version":"2.1","brand":"ŻUBR","devices":["B","A","B"]})", true, "2.1",
                 "ŻUBR", {"B", "A", "B"}},
        CapsCase{"empty texts", R"({"version":"","brand":"","devices":[]})", true, "", "", {}},
        CapsCase{"non-string classes skipped", R"({"version":"v","brand":"b","devices":["A",1,["B"],"C"]})",
                 true, "v", "b", {"A", "C"}},
        CapsCase{"devices not an array", R"({"version":"v","brand":"b","devices":"A"})", true, "v", "b", {}},
        CapsCase{"no version", R"({"brand":"b","devices":[]})", false, "", "", {}},
        CapsCase{"no brand", R"({"version":"v","devices":[]})", false, "", "", {}},
        CapsCase{"no devices", R"({"version":"v","brand":"b"})", false, "", "", {}},
        CapsCase{"version not a string", R"({"version":2,"brand":"b","devices":[]})", false, "", "", {}},
        CapsCase{"brand not a string", R"({"version":"v","brand":null,"devices":[]})", false, "", "", {}},
        CapsCase{"not an object", R"(["v","b"])", false, "", "", {}},
        CapsCase{"invalid UTF-8", "{\"version\":\"\xC5\",\"brand\":\"b\",\"devices\":[]}", false, "", "",
                 {}}));

// Builds a catalog in memory: (type, name, class, connection).
DeviceDescriptor Entry(const char* name, const char* cls, const char* conn = "RS232") {
    // Flags, protocol and work mode keep their defaults, since the list tests look at the name,
    // class and connection only.
    DeviceDescriptor d;
    d.devName = wxString::FromUTF8(name);
    d.className = wxString::FromUTF8(cls);
    d.connection = wxString::FromUTF8(conn);
    return d;
}

std::vector<std::string> Names(const wxArrayString& a) {
    std::vector<std::string> v;
    for (const wxString& s : a) v.push_back(s.utf8_string());
    return v;
}

TEST(BuildDeviceList, SortsFiltersAndListsEachNameOnce) {
    DeviceCatalog cat;
    // The same names recur across groups, connections and letter case, in order to separate the
    // two results: the returned list merges them, while availableDevices keeps each entry. HIDDEN
    // has a class that is not enabled.
    cat.catalog["vix"] = {Entry("VIX", "V", "RS232"), Entry("ZENTO", "Z"), Entry("VIX", "V", "TCP/IP"),
                          Entry("HIDDEN", "H")};
    cat.catalog["df"] = {Entry("zento", "Z"), Entry("Alfa", "A"), Entry("VIX", "V2", "RS232"),
                         Entry("ŁÓDŹ", "A"), Entry("łódź", "A")};
    cat.enabledClasses = {"V", "Z", "A", "V2", "v"};

    // Names that differ only in case count as one, also outside ASCII, and the first in sort order
    // gives the spelling: ZENTO before zento, ŁÓDŹ before łódź.
    EXPECT_EQ((std::vector<std::string>{"Alfa", "VIX", "ZENTO", "ŁÓDŹ"}), Names(cat.BuildDeviceList()));

    // Code unit order (upper case first), equal names in map then file order;
    // the class not enabled stays in the catalog but not in the list.
    std::vector<std::string> available;
    for (const DeviceDescriptor& d : cat.availableDevices)
        available.push_back(d.devName.utf8_string() + "/" + d.className.utf8_string() + "/" +
                            d.connection.utf8_string());
    // Eight of the nine entries remain, all but HIDDEN. Both groups contain VIX; the V2 entry
    // comes first because "df" precedes "vix" in the map, so the sort has to keep equal names in
    // their original order. Ł lies above the ASCII letters and therefore follows z.
    EXPECT_EQ((std::vector<std::string>{"Alfa/A/RS232", "VIX/V2/RS232", "VIX/V/RS232", "VIX/V/TCP/IP",
                                        "ZENTO/Z/RS232", "zento/Z/RS232", "ŁÓDŹ/A/RS232",
                                        "łódź/A/RS232"}),
              available);
    EXPECT_EQ(4u, cat.catalog.at("vix").size());

    // Rebuilding gives the same list, not a doubled one.
    EXPECT_EQ(4u, cat.BuildDeviceList().size());
    // availableDevices is a member that outlives the call, so each build has to start by emptying
    // it; otherwise the second one would leave 16 entries.
    EXPECT_EQ(8u, cat.availableDevices.size());
}

TEST(BuildDeviceList, EmptyCatalogOrNoEnabledClassGivesNoDevice) {
    DeviceCatalog cat;
    EXPECT_TRUE(cat.BuildDeviceList().empty());
    cat.catalog["vix"] = {Entry("VIX", "V")};
    // Neither a difference in case nor a trailing blank is forgiven, unlike the device names,
    // which are merged regardless of case.
    cat.enabledClasses = {"v", "V "};  // class names match exactly
    EXPECT_TRUE(cat.BuildDeviceList().empty());
    EXPECT_TRUE(cat.availableDevices.empty());
}

}  // namespace
