// The catalog shipped beside the program: loads, and every entry is one the
// reader factory can serve (group type and protocol agree, class in one group).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "catalog/device_catalog.h"

namespace {

wxString Bin(const char* name) { return wxString::FromUTF8(std::string(KELVORRO_BIN_DIR "/") + name); }

TEST(SampleCatalog, LoadsAndSuitsTheReaderFactory) {
    DeviceCatalog cat;
    ASSERT_TRUE(cat.LoadDeviceCatalog(Bin("devices.jz")));
    ASSERT_TRUE(cat.LoadCapabilities(Bin("caps.jz")));
    EXPECT_EQ("KELVOR", cat.brandText.utf8_string());
    EXPECT_FALSE(cat.versionText.empty());

    // Maps each group to the protocol its reader speaks. The ASSERT_EQ on count() in the loop must
    // come before at(), which would throw on an unknown group instead of naming it.
    const std::map<std::string, int32_t> readerProtocol = {
        {"vix", PROTO_CASH}, {"df", PROTO_KELVOR}, {"solvar", PROTO_SOLVAR}, {"kapra", PROTO_CASH}};
    std::map<std::string, std::string> groupOfClass;
    std::set<std::string> kinds;
    for (const auto& group : cat.catalog) {
        ASSERT_EQ(1u, readerProtocol.count(group.first)) << group.first;
        for (const DeviceDescriptor& d : group.second) {
            const std::string where = group.first + " " + d.devName.utf8_string();
            EXPECT_EQ(readerProtocol.at(group.first), d.protocol) << where;
            // emplace keeps an entry that already exists and returns it, so known->second is the
            // group where the class was first seen. A class met again in its own group passes.
            const auto known = groupOfClass.emplace(d.className.utf8_string(), group.first).first;
            EXPECT_EQ(group.first, known->second) << where << ": class in two groups";
            // Only the readers of "df" and "solvar" learn the device's work
            // mode; a required mode elsewhere would refuse every report.
            if (d.workMode != WORKMODE_NONE) {
                EXPECT_TRUE(group.first == "df" || group.first == "solvar") << where;
                EXPECT_TRUE(d.Has(FLAG_MULTIMODE)) << where;
            }
            kinds.insert(d.connection.utf8_string());
            const std::string params = d.connectionParams.utf8_string();
            if (d.connection.utf8_string() == "RS232") {
                // rfind with position 0 only tests the prefix. It also guards back(), which must
                // not be called on an empty string.
                EXPECT_TRUE(params.rfind("COM", 0) == 0 && params.back() == ',') << where;
                // Six commas including the closing one, so six fields follow each other, each
                // ended by a comma.
                EXPECT_EQ(6, std::count(params.begin(), params.end(), ',')) << where;
            } else {
                EXPECT_EQ("TCP/IP", d.connection.utf8_string()) << where;
                EXPECT_EQ(1, std::count(params.begin(), params.end(), ':')) << where;
            }
        }
    }
    EXPECT_EQ(4u, cat.catalog.size());
    // Set equality needs both kinds to occur, so neither branch above can go unexercised.
    EXPECT_EQ((std::set<std::string>{"RS232", "TCP/IP"}), kinds);

    // Starts at the number of distinct classes and drops by one for each enabled class found.
    // Ending above zero means that the catalog also holds classes that are not enabled.
    size_t notEnabled = groupOfClass.size();
    for (const std::string& cls : cat.enabledClasses) {
        EXPECT_EQ(1u, groupOfClass.count(cls)) << cls << " enabled but not in the catalog";
        notEnabled -= groupOfClass.count(cls);
    }
    EXPECT_GT(notEnabled, 0u);

    const wxArrayString names = cat.BuildDeviceList();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names[0], cat.availableDevices[0].devName);
}

}  // namespace
