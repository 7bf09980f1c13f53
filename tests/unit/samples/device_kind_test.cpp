// Every sample memory, as shipped (plain images, the record file) and as the
// program saves it (enciphered, with its class name), against every catalog
// device: for its own device it loads without a finding; for a device of
// another kind it never gives a clean report — the load is refused
// ("Błędny wybór urządzenia"), fails, or the data carry findings.
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "catalog/signed_catalog.h"
#include "devices/device_factory.h"
#include "devices/device_kind.h"
#include "support/device_samples.h"
#include "support/fm_image_builder.h"
#include "support/record_list_builder.h"
#include "support/temp_dir.h"
#include "support/zento_data_file.h"

namespace fs = std::filesystem;

namespace {

wxString U(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

enum class Outcome { Clean, SavedKindRefused, LoadFailed, DataKindRefused, Findings };

const char* Name(Outcome o) {
    switch (o) {
        case Outcome::Clean: return "clean";
        case Outcome::SavedKindRefused: return "refused by the saved class or form";
        case Outcome::LoadFailed: return "load failed";
        case Outcome::DataKindRefused: return "refused by the data";
        case Outcome::Findings: return "findings";
    }
    return "";
}

class DeviceKinds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(LoadSignedCatalog(catalog, U(BUILT_DIR)), CatalogLoad::Loaded);
        catalog.BuildDeviceList();
    }

    const DeviceDescriptor& Device(const std::string& name) const {
        for (const DeviceDescriptor& d : catalog.availableDevices)
            if (d.devName == U(name)) return d;
        throw std::runtime_error("no device " + name);
    }
    std::string TypeOf(const DeviceDescriptor& d) const {
        for (const auto& [type, entries] : catalog.catalog)
            for (const DeviceDescriptor& e : entries)
                if (e.className == d.className) return type;
        return std::string();
    }
    bool SameKind(const DeviceDescriptor& a, const DeviceDescriptor& b) const {
        return TypeOf(a) == TypeOf(b) && a.flags == b.flags;
    }

    // The steps both front ends take before a report, on a copy of the file.
    Outcome Try(const wxString& file, const DeviceDescriptor& d, wxString& said) {
        const fs::path copy = fs::path(dir) / "try" / fs::path(file.utf8_string()).filename();
        fs::remove_all(copy.parent_path());
        fs::create_directories(copy.parent_path());
        fs::copy_file(file.utf8_string(), copy);
        const wxString path = U(copy.string());
        said = SavedKindRefusal(catalog.catalog, d, InspectSavedData(path));
        if (!said.empty()) return Outcome::SavedKindRefused;
        auto reader = CreateDevice(catalog.catalog, d, 1);
        if (!reader || reader->LoadData(path) != 0) return Outcome::LoadFailed;
        said = DataKindRefusal(catalog.catalog, d, *reader);
        if (!said.empty()) return Outcome::DataKindRefused;
        if (reader->GetUniqueNumber().empty()) return Outcome::LoadFailed;
        said = PlausibilityWarning(catalog.catalog, d, *reader);
        return said.empty() ? Outcome::Clean : Outcome::Findings;
    }

    // The file in the form the program saves after a read: enciphered with
    // the device's class name, beside its header and integrity record.
    wxString Saved(const wxString& file, const DeviceDescriptor& d) {
        auto reader = CreateDevice(catalog.catalog, d, 1);
        EXPECT_EQ(reader->LoadData(file), 0);
        const fs::path folder = fs::path(dir) / "saved" / d.className.utf8_string();
        fs::create_directories(folder);
        EXPECT_EQ(reader->SaveData(U(folder.string()), 1), 0);
        return U((folder / (reader->GetUniqueNumber().utf8_string() + ".fm")).string());
    }

    DeviceCatalog catalog;
    TempDir temp;
    const std::string dir = temp.Path();
};

TEST_F(DeviceKinds, EverySampleAgainstEveryCatalogDevice) {
    struct Sample {
        std::string device;
        wxString file;
    };
    std::vector<Sample> samples;
    const std::string shipped = std::string(BUILT_DIR) + "/samples/";
    for (const PrinterSample& s : PrinterSamples())
        samples.push_back({s.device, U(shipped + s.unique + ".fm")});
    samples.push_back({kSampleCashDevice, U(shipped) + kSampleCashUnique + L".fm"});

    // A small fixture memory as the tests save it: three daily reports. The
    // tests' "ZENTO EJ 1.01" is the catalog's.
    const DeviceDescriptor& zento = Device("ZENTO EJ 1.01");
    EXPECT_EQ(zento.className, ZentoEjDescriptor().className);
    EXPECT_EQ(zento.flags, ZentoEjDescriptor().flags);
    const FmImageBuilder b = SmallZentoEjMemory(
        3, [](int n, DailyReportRecord& r) { Cents12(r.sales[0], 12300 * n); }, "XXZEJ 00000003");
    const fs::path fixtureDir = fs::path(dir) / "fixture";
    fs::create_directories(fixtureDir);
    samples.push_back({"ZENTO EJ 1.01", SaveZentoEjDataFile(b.bytes(), U(fixtureDir.string()))});

    const size_t shippedCount = samples.size() - 1;
    for (size_t i = 0; i < shippedCount; ++i)
        samples.push_back({samples[i].device, Saved(samples[i].file, Device(samples[i].device))});

    std::map<Outcome, int> tally;
    for (const Sample& s : samples) {
        const DeviceDescriptor& own = Device(s.device);
        for (const DeviceDescriptor& d : catalog.availableDevices) {
            wxString said;
            const Outcome got = Try(s.file, d, said);
            const std::string where = s.file.utf8_string() + " for " + d.devName.utf8_string() +
                                      ": " + Name(got) + "\n" + said.utf8_string();
            if (SameKind(own, d)) {
                EXPECT_EQ(Outcome::Clean, got) << where;
                continue;
            }
            ++tally[got];
            EXPECT_NE(Outcome::Clean, got) << where;
            if (got == Outcome::SavedKindRefused || got == Outcome::DataKindRefused) {
                EXPECT_TRUE(said.StartsWith(U("Błędny wybór urządzenia"))) << where;
            }
        }
    }
    for (const auto& [outcome, n] : tally) std::printf("%s: %d\n", Name(outcome), n);
}

}  // namespace
