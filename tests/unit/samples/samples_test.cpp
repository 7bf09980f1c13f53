// The samples written at build time: each loads for its catalog device,
// with its header, and makes the reports it is there to show.
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <fstream>
#include <sstream>

#include "catalog/signed_catalog.h"
#include "devices/device_factory.h"
#include "devices/report_request.h"
#include "support/device_samples.h"
#include "support/record_list_builder.h"

namespace {

// Loads ready-made sample files from the build folder and checks the text of the reports they
// give. The fixture loads the signed catalog before each test; Load then finds a device by name,
// creates its reader and keeps the descriptor in the fixture, and Report turns that reader into
// one joined text or a refusal. The printer test walks the samples in step with a table of
// expected lines. The cash register test first compares the built files byte for byte with the
// committed ones, then makes a report from the built one.
wxString U(const std::string& s) {
    return wxString::FromUTF8(s.c_str());
}

// Gives an empty string for a file that cannot be opened, so the caller can't tell a missing file
// from an empty one.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Samples : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(LoadSignedCatalog(catalog, wxString::FromUTF8(BUILT_DIR)), CatalogLoad::Loaded);
        catalog.BuildDeviceList();
    }

    // The reader for the device, loaded with the sample file.
    std::unique_ptr<BaseDevice> Load(const std::string& device, const std::string& unique) {
        for (const DeviceDescriptor& d : catalog.availableDevices) {
            if (d.devName != U(device)) continue;
            // Kept for the test, which needs the device of the latest Load for its work mode
            // check.
            descriptor = d;
            auto reader = CreateDevice(catalog.catalog, d, 1);
            if (!reader) break;
            const wxString path = U(std::string(BUILT_DIR) + "/samples/" + unique + ".fm");
            // An ASSERT cannot be used in a function that returns a value, so a failed load is
            // recorded and the reader is still returned.
            EXPECT_EQ(reader->LoadData(path), 0) << unique;
            return reader;
        }
        ADD_FAILURE() << "no reader for " << device;
        return nullptr;
    }

    // A detailed report over every daily report, or the refusal.
    static wxString Report(BaseDevice& reader, wxString& text, bool settlement = false) {
        ReportRequestForm form;
        form.kind = settlement ? ReportRequestForm::kSettlement : ReportRequestForm::kByNumbers;
        form.numberFromText = L"1";
        form.numberToText = wxString::Format(L"%d", reader.GetLastReportNumber());
        form.detailed = true;
        ReportParams params;
        const wxString refused = BuildReportRequest(form, reader, params);
        if (!refused.empty()) return refused;
        wxArrayString lines;
        if (reader.MakeReport(lines, params) != 0) return reader.GetErrorText();
        // The null escape character turns off escaping in wxJoin, so the lines are joined exactly
        // as the report made them.
        text = wxJoin(lines, L'\n', L'\0');
        return wxString();
    }

    DeviceCatalog catalog;
    DeviceDescriptor descriptor;
};

TEST_F(Samples, EachPrinterSampleLoadsAndReports) {
    struct Expect {
        const char* unique;
        std::vector<const char*> lines;  // in the detailed report
    };
    const Expect expected[] = {
        {"ZEJ 00004242",
         {"ILOŚĆ ZEROWAŃ RAM                      2", "KWOTA PTU C+",
          "TYLKO DO ODCZYTU        2025-04-01 10:00"}},
        {"VEJ 00001717",
         {"ROZPOCZĘTO PROWADZENIE EWIDENCJI     EUR", "ZEROWANIE RAM  Z              2024-11-05"}},
        {"SOL 00000815", {"ILOŚĆ ZEROWAŃ RAM                      2", "Do raportu 390"}},
        {"PEB 00000303", {"SHA-1 DANYCH DOBOWYCH", "ILOŚĆ POZYCJI"}},
        {"PEA 00000036", {"ILOŚĆ WYCEN", "OPŁATA OPODATK. PTU B"}},
    };
    // The two lists are paired by index, so the sizes must agree before the loop, and the check of
    // the unique number below stops at a sample out of order.
    ASSERT_EQ(PrinterSamples().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const PrinterSample& sample = PrinterSamples()[i];
        SCOPED_TRACE(sample.device);
        ASSERT_EQ(sample.unique, expected[i].unique);
        const auto reader = Load(sample.device, sample.unique);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->GetUniqueNumber(), U(sample.unique));
        EXPECT_EQ(reader->HeaderText(), U(sample.header));  // as the .hdr file gives it back
        EXPECT_GT(reader->GetLastReportNumber(), 300);  // more than a year of daily reports
        EXPECT_EQ(reader->HasSettlementReport(), sample.readOnly);

        const wxString mismatch = WorkModeMismatch(descriptor, reader->GetWorkMode(), true);
        ASSERT_TRUE(mismatch.empty()) << mismatch;
        wxString text;
        const wxString refused = Report(*reader, text);
        ASSERT_TRUE(refused.empty()) << refused;
        for (const char* line : expected[i].lines) EXPECT_TRUE(text.Contains(U(line))) << line;
        // Only read-only samples have a settlement report; it replaces the detailed text checked
        // above.
        if (sample.readOnly) {
            ASSERT_TRUE(Report(*reader, text, true).empty());
            EXPECT_TRUE(text.Contains(L"RAPORT ROZLICZENIOWY"));
        }
    }
}

// The committed record file is the one the tool writes, and reports.
TEST_F(Samples, CashRegisterSampleEqualsTheCommittedFile) {
    const std::string name = wxString(kSampleCashUnique).utf8_string();
    for (const char* ext : {".fm", ".hdr"}) {
        const std::string built = FileBytes(std::string(BUILT_DIR) + "/samples/" + name + ext);
        // Without this, two files that both failed to open would compare as equal.
        EXPECT_FALSE(built.empty());
        EXPECT_EQ(built, FileBytes(std::string(COMMITTED_SAMPLES_DIR) + "/" + name + ext)) << ext;
    }
    const auto reader = Load(kSampleCashDevice, name);
    ASSERT_TRUE(reader);
    wxString text;
    ASSERT_TRUE(Report(*reader, text).empty());
    EXPECT_TRUE(text.Contains(L"EUR"));
}

}  // namespace
