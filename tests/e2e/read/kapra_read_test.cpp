// DevKapra reading a record list from kelvor-emulator: the whole read saved
// and loaded again, the damaged-records question, skipped positions, retries
// and cancels.
#include "read_fixture.h"

#include "devices/dev_kapra.h"
#include "devices/record_file.h"

#include "support/record_list_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Same records in the same order: reports walk them as they stand.
bool SameRecords(const FiscalRecordList& a, const FiscalRecordList& b) {
    // The size check must come first: this form of std::equal walks all of a and would run past
    // the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameRecord);
}

// Covers report 1 to the reader's last one in detail, so two readers with equal records and
// headers can be compared line by line. A failing MakeReport marks the test failed but still
// returns the lines collected so far.
wxArrayString FullReport(DevKapra& reader) {
    ReportParams p;
    p.numberFrom = 1;
    p.numberTo = reader.GetLastReportNumber();
    p.options = ReportParams::kOptionDetailed;
    wxArrayString lines;
    EXPECT_EQ(reader.MakeReport(lines, p), 0) << reader.GetErrorText();
    return lines;
}

// Searches by the memory position stored in the record, not by place in the list; the two drift
// apart once a position is skipped. Returns the list index, or -1 when no record has that
// position.
int IndexOf(const FiscalRecordList& list, int position) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].MEMIDX == position) return static_cast<int>(i);
    return -1;
}

class KapraRead : public ::testing::Test {
protected:
    void SetUp() override {
        UseBuiltLibraries();
        source = SampleCashRecords();
        // A fatal failure here makes gtest skip the test body, so no test runs against a source
        // file that was not written.
        ASSERT_EQ(SaveRecordFile(wxString::FromUTF8(dir.Path()), kSampleCashUnique, 0, source,
                                 wxString::FromUTF8(kSampleCashHeader), L"Kapra"),
                  0);
        sourceFile = dir.File(wxString(kSampleCashUnique).utf8_string() + ".fm");
        // The padding and CRLF line ends are deliberate: the reader is expected to give &cKASA and
        // &cSKLEP, without the spaces, joined by a single line feed.
        WriteText(dir.File("header.txt"), "  KASA \r\nSKLEP\r\n");
    }
    // Each call serves the source file from its own emulator, with the extra options last. The
    // emulator handle is local, so the returned reader is examined after its device has gone. The
    // result of ReadDevice goes into code.
    std::unique_ptr<DevKapra> Read(std::vector<std::string> extra, TestMonitor& monitor) {
        std::vector<std::string> args = {"--records", sourceFile, "--header", dir.File("header.txt")};
        args.insert(args.end(), extra.begin(), extra.end());
        ServedDevice served(args);
        // ASSERT_TRUE would not compile in a function that returns a value, so a device that is
        // not ready fails the test without stopping it here.
        EXPECT_TRUE(served.Ready());
        const DeviceDescriptor d = served.Descriptor("Kapra", PROTO_CASH);
        auto reader = std::make_unique<DevKapra>(d, 0);
        code = reader->ReadDevice(monitor, d);
        return reader;
    }

    TempDir dir;
    FiscalRecordList source;
    std::string sourceFile;
    // Holds the result of the latest Read only; check it before reading again.
    int code = 0;
};

}  // namespace

TEST_F(KapraRead, ReadsSavesAndLoadsTheSameRecords) {
    TestMonitor monitor;
    const auto reader = Read({}, monitor);
    ASSERT_EQ(code, 0) << reader->GetErrorText();
    EXPECT_TRUE(monitor.questions.empty());
    EXPECT_EQ(reader->GetProgress(), 100);
    EXPECT_EQ(reader->GetUniqueNumber(), kSampleCashUnique);
    EXPECT_EQ(reader->HeaderText(), L"&cKASA\n&cSKLEP");
    ASSERT_EQ(reader->Records().size(), source.size());
    EXPECT_TRUE(std::equal(source.begin(), source.end(), reader->Records().begin(), SameRecord));

    TempDir saved;
    ASSERT_EQ(reader->SaveData(wxString::FromUTF8(saved.Path()), 0), 0);
    DevKapra loaded(reader->CatalogDescriptor(), 1);
    ASSERT_EQ(loaded.LoadData(wxString::FromUTF8(saved.File(wxString(kSampleCashUnique).utf8_string() + ".fm"))), 0);
    EXPECT_TRUE(SameRecords(loaded.Records(), source));
    // The report after the read is the report after loading its file.
    ReportParams p;
    p.numberFrom = 1;
    p.numberTo = loaded.GetLastReportNumber();
    p.options = ReportParams::kOptionDetailed;
    // Copied before either report is made, so both start from the same parameters.
    ReportParams q = p;
    wxArrayString fromLoad, fromRead;
    ASSERT_EQ(loaded.MakeReport(fromLoad, p), 0) << loaded.GetErrorText();
    ASSERT_EQ(reader->MakeReport(fromRead, q), 0) << reader->GetErrorText();
    // Guards the comparison below, which two empty reports would also pass.
    EXPECT_GT(fromLoad.size(), 20u);
    EXPECT_TRUE(fromLoad == fromRead);
}

// Damaged positions are counted and asked about once the worker has ended;
// skipped positions leave no record and no question.
TEST_F(KapraRead, DamagedAndSkippedPositions) {
    // Five distinct positions, which gives the 5 in the question, in DamagedCount and in the
    // shortfall of records.
    const std::vector<std::string> damaged = {"--damaged", "1", "--damaged", "2", "--damaged", "3",
                                              "--damaged", "4", "--damaged", "6"};
    for (bool answer : {false, true}) {
        TestMonitor monitor;
        monitor.answer = answer;
        const auto reader = Read(damaged, monitor);
        ASSERT_EQ(monitor.questions.size(), 1u);
        EXPECT_EQ(monitor.questions[0],
                  wxString::FromUTF8("W trakcie odczytu danych napotkano 5 uszkodzone/ych rekordów w pamięci "
                                     "fiskalnej. Czy kontynuować?"));
        EXPECT_EQ(reader->DamagedCount(), 5);
        EXPECT_EQ(code, answer ? 0 : READER_CANCELLED);
        // Holds for both answers: refusing turns the result into READER_CANCELLED but does not
        // empty the list of good records.
        EXPECT_EQ(reader->Records().size(), source.size() - 5);
    }
    TestMonitor monitor;
    const auto reader = Read({"--skip", "5", "--skip", "7:0x4303EF"}, monitor);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(monitor.questions.empty());
    EXPECT_EQ(reader->Records().size(), source.size() - 2);
    // The size alone would also fit two other lost records; these lookups prove that positions 5
    // and 7 are the ones left out.
    EXPECT_EQ(IndexOf(reader->Records(), 5), -1);
    EXPECT_EQ(IndexOf(reader->Records(), 7), -1);
}

// Answers that come late or out of order still give the records in memory
// order: in the reader, in the saved file and in the report made from it.
// A file holding them out of order is put in order when loaded.
TEST_F(KapraRead, RecordsStayInMemoryOrder) {
    // Only loads the file and never connects, so the port is a placeholder.
    DevKapra direct(TcpDevice("Kapra", PROTO_CASH, "1"), 1);
    ASSERT_EQ(direct.LoadData(wxString::FromUTF8(sourceFile)), 0);
    // The readers below get their header from header.txt through the emulator; the same text is
    // set here so that the reports can differ only through the records.
    direct.SetHeaderText(L"&cKASA\n&cSKLEP");
    const wxArrayString expected = FullReport(direct);
    for (const std::vector<std::string>& fault :
         {std::vector<std::string>{"--fail", "405@2:1"}, std::vector<std::string>{"--reorder"}}) {
        SCOPED_TRACE(fault[0]);
        TestMonitor monitor;
        const auto reader = Read(fault, monitor);
        ASSERT_EQ(code, 0) << reader->GetErrorText();
        EXPECT_TRUE(SameRecords(reader->Records(), source));
        TempDir saved;
        ASSERT_EQ(reader->SaveData(wxString::FromUTF8(saved.Path()), 0), 0);
        DevKapra loaded(reader->CatalogDescriptor(), 1);
        ASSERT_EQ(loaded.LoadData(wxString::FromUTF8(saved.File(wxString(kSampleCashUnique).utf8_string() + ".fm"))), 0);
        EXPECT_TRUE(SameRecords(loaded.Records(), source));
        EXPECT_TRUE(FullReport(*reader) == expected);
    }

    // Fully reversed, so a load that kept the file's order would fail the comparison with source.
    FiscalRecordList shuffled(source.rbegin(), source.rend());
    TempDir old;
    ASSERT_EQ(SaveRecordFile(wxString::FromUTF8(old.Path()), kSampleCashUnique, 0, shuffled, L"", L"Kapra"), 0);
    DevKapra loaded(direct.CatalogDescriptor(), 1);
    ASSERT_EQ(loaded.LoadData(wxString::FromUTF8(old.File(wxString(kSampleCashUnique).utf8_string() + ".fm"))), 0);
    EXPECT_TRUE(SameRecords(loaded.Records(), source));
}

// A position that fails four times is asked again; a fifth failure ends the
// read with its status.
TEST_F(KapraRead, RetriedPositions) {
    TestMonitor monitor;
    // The number after the last colon is how often the request fails: four failures at position 2
    // are still recovered from, and no record is lost or doubled.
    const auto retried = Read({"--fail", "405@2:4"}, monitor);
    ASSERT_EQ(code, 0) << retried->GetErrorText();
    EXPECT_TRUE(SameRecords(retried->Records(), source));

    // One failure more than above ends the read. The third field is the status the emulator
    // answers with, and it must reach the caller unchanged, with the library's text for it.
    const auto failed = Read({"--fail", "405@2:5:0x430002"}, monitor);
    EXPECT_EQ(code, 0x430002);
    EXPECT_EQ(failed->GetErrorText(), LibraryText(0x430002));

    // No status is given here, and the read ends with the reader's own link-lost code and message
    // instead of a library status.
    const auto lost = Read({"--fail", "501:6"}, monitor);
    EXPECT_EQ(code, READER_LINK_LOST);
    EXPECT_EQ(lost->GetErrorText(), wxString::FromUTF8("Utrata komunikacji z urządzeniem  lub błędny wybór urządzenia."));
}

TEST_F(KapraRead, CancelInEachPhase) {
    struct Case {
        std::vector<std::string> options;
        int cancelAtProgress;
    };
    // The first three cases leave one request unanswered for good, so progress cannot be relied on
    // to trigger the cancel; -1 turns that trigger off. The last slows the answers and cancels
    // once progress reaches 5.
    const Case cases[] = {
        {{"--no-answer", "18:*"}, -1},
        {{"--no-answer", "406:*"}, -1},
        {{"--no-answer", "501:*"}, -1},
        {{"--delay", "5"}, 5},
    };
    for (const Case& c : cases) {
        // The second option tells the cases apart; the first is the same in three of them.
        SCOPED_TRACE(c.options[1]);
        TestMonitor monitor;
        monitor.cancelAtProgress = c.cancelAtProgress;
        // Unanswered cases cancel after 20 polls instead. A case with cancelAtProgress 0 would get
        // neither this nor the checks at the end of the loop.
        if (c.cancelAtProgress < 0) monitor.cancelAfterPolls = 20;
        const auto reader = Read(c.options, monitor);
        EXPECT_EQ(code, READER_CANCELLED);
        EXPECT_EQ(reader->GetErrorText(), wxString::FromUTF8("Przerwano na życzenie użytkownika."));
        if (c.cancelAtProgress > 0) {
            EXPECT_FALSE(reader->Records().empty());  // what was read stays
            // Shows that the cancel came before the read had finished, which the delay leaves time
            // for.
            EXPECT_LT(reader->GetProgress(), 100);
        }
    }
}
