// The cash-register reader over its records: queries, the saved and loaded
// file giving the same report, and report failures.
#include "support/temp_dir.h"
#include "support/record_list_builder.h"

#include "core/report_clock.h"
#include "devices/dev_kapra.h"
#include "devices/record_file.h"

#include <gtest/gtest.h>

namespace {

// Runs the cash-register reader through its public calls on the sample records. The fixture sets
// the report clock to a fixed moment before each test and clears it afterwards, so a report does
// not depend on the day it is made. Data enters a reader either through SetRecords or through
// LoadData, and the tests then query it or call MakeReport.
DeviceDescriptor KapraDescriptor() {
    DeviceDescriptor d;
    d.className = L"Kapra";
    d.protocol = PROTO_CASH;
    return d;
}

ReportParams Detailed(int from, int to) {
    ReportParams p;
    p.numberFrom = from;
    p.numberTo = to;
    p.options = ReportParams::kOptionDetailed;
    return p;
}

class DevKapraTest : public ::testing::Test {
protected:
    void SetUp() override {
        const FMDateTime now(2026, 11, 15, 9, 0, 0);
        SetReportNow(&now);
    }
    void TearDown() override { SetReportNow(nullptr); }
};

TEST_F(DevKapraTest, QueriesOverTheRecords) {
    DevKapra reader(KapraDescriptor(), 1);
    EXPECT_EQ(reader.GetProtocolType(), PROTO_CASH);
    EXPECT_EQ(reader.GetLastReportNumber(), 0);
    EXPECT_FALSE(reader.GetFiscalisationDate().IsSet());
    EXPECT_EQ(reader.GetWorkMode(), WORKMODE_NONE);
    EXPECT_FALSE(reader.HasSettlementReport());
    reader.SetRecords(SampleCashRecords(), L"ABC 12345678");
    EXPECT_EQ(reader.GetLastReportNumber(), 6);
    EXPECT_EQ(reader.GetFiscalisationDate().FormatDate(), L"2024-03-01");
    EXPECT_EQ(reader.GetUniqueNumber(), L"ABC 12345678");
}

TEST_F(DevKapraTest, SavedFileGivesTheSameReport) {
    TempDir dir;
    DevKapra source(KapraDescriptor(), 1);
    source.SetRecords(SampleCashRecords(), L"ABC 12345678");
    source.SetHeaderText(L"&cSKLEP\n&cUL. 1");
    ASSERT_EQ(source.SaveData(dir.WxPath(), 0), 0);
    // The first save already put "ABC 12345678.fm" in the folder; with 0 as the second argument
    // that file is not replaced, and the call returns 1.
    EXPECT_EQ(source.SaveData(dir.WxPath(), 0), 1);

    DevKapra loaded(KapraDescriptor(), 1);
    ASSERT_EQ(loaded.LoadData(dir.WxFile("ABC 12345678.fm")), 0);
    EXPECT_EQ(loaded.HeaderText(), L"&cSKLEP\n&cUL. 1");
    wxArrayString a, b;
    // Each report needs its own parameters, because MakeReport writes back into them: it fills in
    // the title and moves numberFrom from 1 to 6.
    ReportParams pa = Detailed(1, 6), pb = Detailed(1, 6);
    ASSERT_EQ(source.MakeReport(a, pa), 0);
    ASSERT_EQ(loaded.MakeReport(b, pb), 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(pb.documentTitle, L"FISKALNY RAPORT OKRESOWY");
    EXPECT_EQ(pb.numberFrom, 6);  // moved past the currency change
}

TEST_F(DevKapraTest, FailuresKeepWhatWasThere) {
    TempDir dir;
    DevKapra reader(KapraDescriptor(), 1);
    // Before SetRecords there is no unique number, and the file takes its name from it.
    EXPECT_EQ(reader.SaveData(dir.WxPath(), 0), SAVE_RECORDS_NO_NAME);
    reader.SetRecords(SampleCashRecords(), L"U");
    WriteBytes(dir.File("empty.fm"), {});
    EXPECT_EQ(reader.LoadData(dir.WxFile("empty.fm")), LOAD_RECORDS_NOT_RECORD_FILE);
    EXPECT_EQ(reader.GetLastReportNumber(), 6);

    wxArrayString lines;
    lines.Add(L"kept");
    // The sample's last report is number 6, so 7 to 9 selects nothing.
    ReportParams p = Detailed(7, 9);
    EXPECT_EQ(reader.MakeReport(lines, p), READER_REPORT_FAILED);
    EXPECT_EQ(reader.GetErrorText(), wxString::FromUTF8("Brak danych w podanym okresie."));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], L"kept");
}
}  // namespace
