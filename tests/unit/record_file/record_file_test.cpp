// The cash register's record file: exact layout, round trip, overwrite rules,
// files that are no record file, and hostile counts.
#include "support/temp_dir.h"
#include "support/record_list_builder.h"

#include "devices/record_file.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/debug.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {
using B = RecordListBuilder;

// Checks the record file in both directions: the exact text for given records, and what a load
// gives back for good, damaged and oversized files. Load gathers the result code and the three
// outputs of LoadRecordFile in one Loaded. Its texts start as "before", so a test can tell an
// output left alone from one set to empty. Scratch files live in a TempDir; the last test works on
// the sample folder instead.
struct Loaded {
    int result = -100;
    FiscalRecordList records;
    wxString unique = L"before";
    wxString header = L"before\n";
};

Loaded Load(const wxString& path) {
    Loaded l;
    l.result = LoadRecordFile(path, l.records, l.unique, l.header);
    return l;
}

TEST(RecordFile, LayoutOfOneRecord) {
    // DATE_ENCODED counts seconds from 2000-01-01: 8892 days to 2024-05-06 make 768268800, and
    // 14:07 adds 50820, which gives 768319620. The line break in the text must come out as a
    // backslash and an n, since a raw one would end the entry.
    const FiscalRecordList list =
        B().At(2024, 5, 6, 14, 7).Raw(4, {B::Word(3), B::Text(L"a\nb")}).Build();
    const std::string text = RecordFileText(L"AB 123", list, L"Kapra");
    const std::string expected =
        "[INFO]\r\nUNIQ=AB 123\r\nCOUNT=1\r\nCLASS=Kapra\r\n"
        "[RECORD]\r\n"  // wxFileConfig heads every parent group too
        "[RECORD/0]\r\nMEMIDX=0\r\nTYPE=4\r\nDATE_ENCODED=768319620\r\n"
        "DATE=2024-05-06 14:07:00\r\nFIELDS=2\r\n"
        "[RECORD/0/FIELD]\r\n"
        "[RECORD/0/FIELD/0]\r\nTYPE=86\r\nIVALUE=3\r\nSVALUE=\r\n"
        "[RECORD/0/FIELD/1]\r\nTYPE=83\r\nIVALUE=0\r\nSVALUE=a\\nb\r\n";
    EXPECT_EQ(text, expected);
}

TEST(RecordFile, EmptyListHasOnlyTheInfoGroup) {
    EXPECT_EQ(RecordFileText(L"X1", {}, L"Kapra"), "[INFO]\r\nUNIQ=X1\r\nCOUNT=0\r\nCLASS=Kapra\r\n");
    TempDir dir;
    // An empty list is a valid save, not an error, and the file it leaves must load again with its
    // number.
    ASSERT_EQ(SaveRecordFile(dir.WxPath(), L"X1", 0, {}, L"", L"Kapra"), SAVE_RECORDS_OK);
    const Loaded l = Load(dir.WxFile("X1.fm"));
    EXPECT_EQ(l.result, LOAD_RECORDS_OK);
    EXPECT_TRUE(l.records.empty());
    EXPECT_EQ(l.unique, L"X1");
}

TEST(RecordFile, RoundTripKeepsEveryValue) {
    FiscalRecordList list = SampleCashRecords();
    // Outer spaces, quotes, a CR LF and a backslash before an n each depend on quoting or escaping
    // to come back unchanged.
    const wxString tricky = wxString::FromUTF8(
        "  Zażółć \"gęślą\" jaźń\r\nline 2\\n $HOME %PATH% ;x=1 [G]  ");
    // The values sit at the edges of their ranges. 23:59 on 2067-12-31 is 2145916740 seconds, just
    // below the signed 32-bit limit of 2147483647. The smallest int is written as a subtraction
    // because 2147483648 alone does not fit an int.
    list.push_back(B().At(2067, 12, 31, 23, 59).Raw(16, {B::Text(tricky), B::Long(-2147483647 - 1),
                                                       B::Byte(255), B::Word(65535),
                                                       B::Numeric(L"-00150")}).Records()[0]);
    list.push_back(B().Raw(8, {}).Records()[0]);  // no fields
    // Set by hand, so the number that comes back has to be the one stored in the file.
    list.back().MEMIDX = 1840;
    const wxString unique = wxString::FromUTF8("ABC 12345678");
    const wxString header = wxString::FromUTF8("&cSKLEP ŁOŚ\n&cul. Długa 1");
    TempDir dir;
    ASSERT_EQ(SaveRecordFile(dir.WxPath(), unique, 0, list, header, L"Kapra"), SAVE_RECORDS_OK);
    ASSERT_TRUE(wxFileExists(dir.WxFile("ABC 12345678.hdr")));

    const Loaded l = Load(dir.WxFile("ABC 12345678.fm"));
    ASSERT_EQ(l.result, LOAD_RECORDS_OK);
    EXPECT_EQ(l.unique, unique);
    EXPECT_EQ(l.header, header);
    // The sizes must agree before the loop, which indexes the loaded list by positions of the
    // original one; the field counts are asserted below for the same reason.
    ASSERT_EQ(l.records.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const FiscalRecord &a = list[i], &b = l.records[i];
        EXPECT_EQ(b.MEMIDX, a.MEMIDX) << i;
        EXPECT_EQ(b.TYPE, a.TYPE) << i;
        EXPECT_EQ(b.DATE.seconds, a.DATE.seconds) << i;
        EXPECT_EQ(b.DATE.FormatTime(), a.DATE.FormatTime()) << i;
        ASSERT_EQ(b.FIELDS.size(), a.FIELDS.size()) << i;
        for (size_t j = 0; j < a.FIELDS.size(); ++j) {
            EXPECT_EQ(b.FIELDS[j].TYPE, a.FIELDS[j].TYPE) << i << "/" << j;
            EXPECT_EQ(b.FIELDS[j].IVALUE, a.FIELDS[j].IVALUE) << i << "/" << j;
            EXPECT_EQ(b.FIELDS[j].SVALUE, a.FIELDS[j].SVALUE) << i << "/" << j;
        }
    }
}

TEST(RecordFile, OverwriteRules) {
    TempDir dir;
    const FiscalRecordList one = B().DailyA("100").Build();
    const FiscalRecordList two = B().DailyA("100").DailyA("200").Build();
    ASSERT_EQ(SaveRecordFile(dir.WxPath(), L"U1", 0, one, L"old", L"Kapra"), SAVE_RECORDS_OK);
    const std::string first = ReadText(dir.File("U1.fm"));
    // The fourth argument decides about an existing file: 0 refuses, 1 replaces. A refusal must
    // leave the record file and the header file both as they were, so the two never come from
    // different saves.
    EXPECT_EQ(SaveRecordFile(dir.WxPath(), L"U1", 0, two, L"new", L"Kapra"), SAVE_RECORDS_EXISTS);
    EXPECT_EQ(ReadText(dir.File("U1.fm")), first);
    EXPECT_EQ(ReadText(dir.File("U1.hdr")), "old\r\n");
    EXPECT_EQ(SaveRecordFile(dir.WxPath(), L"U1", 1, two, L"new", L"Kapra"), SAVE_RECORDS_OK);
    // The two lists differ in length, so the count alone shows which save is on disk.
    EXPECT_EQ(Load(dir.WxFile("U1.fm")).records.size(), 2u);
    EXPECT_EQ(ReadText(dir.File("U1.hdr")), "new\r\n");
}

TEST(RecordFile, FailedSaveKeepsThePreviousFile) {
    TempDir dir;
    ASSERT_EQ(SaveRecordFile(dir.WxPath(), L"U1", 0, B().DailyA("1").Build(), L"", L"K"),
              SAVE_RECORDS_OK);
    const std::string before = ReadText(dir.File("U1.fm"));
    FiscalRecordList big;
    // Fifty records take far more room than the single one saved before, so the new file cannot
    // fit under the limit set below.
    for (int i = 0; i < 50; ++i) big.push_back(B().DailyA("100").Records()[0]);
    // A file-size limit makes the write fail even for root.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Crossing the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, which lets the old value be restored
    // without special rights.
    small.rlim_cur = before.size() + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = SaveRecordFile(dir.WxPath(), L"U1", 1, big, L"", L"K");
    // The limit holds for the whole process, so it is lifted before the checks, whose output may
    // itself go to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, SAVE_RECORDS_WRITE_FAILED);
    EXPECT_EQ(ReadText(dir.File("U1.fm")), before);
}

TEST(RecordFile, NamesAndMissingDirectories) {
    TempDir dir;
    const FiscalRecordList one = B().DailyA("1").Build();
    EXPECT_EQ(SaveRecordFile(dir.WxPath(), L"", 0, one, L"", L"K"), SAVE_RECORDS_NO_NAME);
    // A number that is no safe file name is saved under its safe form, inside the folder.
    EXPECT_EQ(SaveRecordFile(dir.WxPath(), L"../escape", 0, one, L"", L"K"), SAVE_RECORDS_OK);
    // The first dot and the slash of "../escape" become underscores in the file name, giving
    // "_._escape.fm". The entry inside the file keeps the number as it was.
    FiscalRecordList loaded;
    wxString unique, header;
    EXPECT_EQ(LoadRecordFile(dir.WxFile("_._escape.fm"), loaded, unique, header), LOAD_RECORDS_OK);
    EXPECT_EQ(unique, L"../escape");
    // A folder that does not exist makes the save fail.
    EXPECT_EQ(SaveRecordFile(dir.WxFile("missing"), L"U1", 0, one, L"", L"K"),
              SAVE_RECORDS_WRITE_FAILED);
}

TEST(RecordFile, FilesThatAreNoRecordFile) {
    TempDir dir;
    WriteText(dir.File("empty.fm"), "");
    std::string image(128 + 65536, '\0');
    // Fills the image with a repeatable pattern, so the test sees the same bytes on every run.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 7919) >> 3);
    WriteText(dir.File("image.fm"), image);
    // A proper [INFO] group is there, but 600 line breaks push it too far down to count as the
    // start of a record file.
    WriteText(dir.File("late.fm"), std::string(600, '\n') + "[INFO]\r\nUNIQ=X\r\n");
    // The UNIQ entry belongs to [OTHER]; the [INFO] group that follows has none.
    WriteText(dir.File("other.fm"), "[OTHER]\r\nUNIQ=X\r\n[INFO]\r\nCOUNT=1\r\n");
    const struct {
        wxString path;
        int result;
    } cases[] = {{dir.WxFile("absent.fm"), LOAD_RECORDS_OPEN_FAILED},
                 {dir.WxPath(), LOAD_RECORDS_OPEN_FAILED},
                 {dir.WxFile("empty.fm"), LOAD_RECORDS_NOT_RECORD_FILE},
                 {dir.WxFile("image.fm"), LOAD_RECORDS_NOT_RECORD_FILE},
                 {dir.WxFile("late.fm"), LOAD_RECORDS_NOT_RECORD_FILE},
                 {dir.WxFile("other.fm"), LOAD_RECORDS_NOT_RECORD_FILE}};
    for (const auto& c : cases) {
        const Loaded l = Load(c.path);
        EXPECT_EQ(l.result, c.result) << c.path;
        EXPECT_EQ(l.unique, L"before");  // nothing replaced
        EXPECT_EQ(l.header, L"before\n");
    }
}

TEST(RecordFile, DefaultsForMissingOrDamagedEntries) {
    TempDir dir;
    WriteText(dir.File("d.fm"),
              "\xEF\xBB\xBF[INFO]\nUNIQ = X 9\nCOUNT=3\n"
              "[RECORD/0]\nMEMIDX=abc\nTYPE=1\nFIELDS=2\n"
              "[RECORD/0/FIELD/0]\nTYPE=76\nIVALUE=99999999999\n"
              "[RECORD/0/FIELD/1]\nSVALUE=$HOME\n"
              "[RECORD/1]\nTYPE=2\nDATE_ENCODED=-5\n"
              "[RECORD/2]\nDATE_ENCODED=60\nFIELDS=-4\n");
    // The byte-order mark, bare LF endings and spaces around the equals sign differ from what a
    // save writes, yet the file has to load.
    const Loaded l = Load(dir.WxFile("d.fm"));
    ASSERT_EQ(l.result, LOAD_RECORDS_OK);
    EXPECT_EQ(l.unique, L"X 9");
    EXPECT_EQ(l.header, L"");  // no header file
    ASSERT_EQ(l.records.size(), 3u);
    // "abc" is no number, so the default 0 stands.
    EXPECT_EQ(l.records[0].MEMIDX, 0);
    EXPECT_FALSE(l.records[0].DATE.IsSet());  // no DATE_ENCODED
    ASSERT_EQ(l.records[0].FIELDS.size(), 2u);
    // 99999999999 must become the default, not its low 32 bits, which would be 1215752191.
    EXPECT_EQ(l.records[0].FIELDS[0].IVALUE, 0);  // beyond 32 bits
    EXPECT_EQ(l.records[0].FIELDS[1].TYPE, 0);
    // wxConfig classes expand environment variables in strings by default; a stored text has to
    // come back literally.
    EXPECT_EQ(l.records[0].FIELDS[1].SVALUE, L"$HOME");
    EXPECT_FALSE(l.records[1].DATE.IsSet());
    // 60 seconds after the start of 2000 is one minute past midnight.
    EXPECT_EQ(l.records[2].DATE.FormatTime(), L"00:01:00");
    EXPECT_TRUE(l.records[2].FIELDS.empty());
}

// Global because a wxWidgets assert handler is a plain function pointer and cannot carry state of
// its own.
int g_asserts = 0;
void CountAssert(const wxString&, int, const wxString&, const wxString&, const wxString&) {
    ++g_asserts;
}

TEST(RecordFile, DuplicateGroupsLoadWithoutAnAssert) {
    TempDir dir;
    WriteText(dir.File("dup.fm"), "[INFO]\nUNIQ=X\nCOUNT=1\n[RECORD/0]\nTYPE=1\n[INFO]\n"
                                   "[RECORD/0]\nTYPE=2\n[RECORD/0/FIELD/0]\n[RECORD/0]\n");
    const wxAssertHandler_t previous = wxSetAssertHandler(&CountAssert);
    const Loaded l = Load(dir.WxFile("dup.fm"));
    // wxSetAssertHandler returns the handler it replaces, so this one call restores the earlier
    // handler and shows which one the load left installed.
    EXPECT_EQ(wxSetAssertHandler(previous), &CountAssert);  // put back after the load
    EXPECT_EQ(g_asserts, 0);
    ASSERT_EQ(l.result, LOAD_RECORDS_OK);
    EXPECT_EQ(l.records.size(), 1u);
}

TEST(RecordFile, HostileCountsAreRefusedOrBounded) {
    TempDir dir;
    // Field counts beyond the groups present stop at the groups.
    WriteText(dir.File("h.fm"),
              "[INFO]\r\nUNIQ=X\r\nCOUNT=2\r\n"
              "[RECORD/0]\r\nTYPE=1\r\nFIELDS=2147483647\r\n"
              "[RECORD/0/FIELD/0]\r\nTYPE=76\r\nIVALUE=5\r\n"
              "[RECORD/1]\r\nTYPE=4\r\nFIELDS=1000000\r\n");
    const Loaded l = Load(dir.WxFile("h.fm"));
    ASSERT_EQ(l.result, LOAD_RECORDS_OK);
    ASSERT_EQ(l.records.size(), 2u);
    // FIELDS claims 2147483647, but only group 0 exists, so one field is loaded; the second record
    // claims a million, has no group and gets none.
    EXPECT_EQ(l.records[0].FIELDS.size(), 1u);
    EXPECT_TRUE(l.records[1].FIELDS.empty());

    // A COUNT that is not the records present, or no count a memory can have,
    // is refused before anything is sized by it.
    std::string many = "[INFO]\nUNIQ=X\nCOUNT=5000\n";
    for (int i = 0; i < 2000; ++i) many += "[RECORD/" + std::to_string(i) + "]\nTYPE=8\n";
    // An unusable COUNT gives BAD_COUNT. A usable one that disagrees with the groups gives
    // INCOMPLETE: 3 with only records 0 and 2, or 1 with records 0 and 1.
    const struct {
        // The last case points into the buffer of many, so that string must stay unchanged until
        // the loop is done.
        const char* text;
        int result;
    } refused[] = {
        {"[INFO]\r\nUNIQ=X\r\nCOUNT=2147483647\r\n[RECORD/0]\r\nTYPE=1\r\n", LOAD_RECORDS_BAD_COUNT},
        {"[INFO]\r\nUNIQ=X\r\nCOUNT=-7\r\n[RECORD/0]\r\nTYPE=1\r\n", LOAD_RECORDS_BAD_COUNT},
        {"[INFO]\r\nUNIQ=X\r\nCOUNT=zwei\r\n[RECORD/0]\r\nTYPE=1\r\n", LOAD_RECORDS_BAD_COUNT},
        {"[INFO]\r\nUNIQ=X\r\nCOUNT=3\r\n[RECORD/0]\r\nTYPE=1\r\n[RECORD/2]\r\nTYPE=1\r\n",
         LOAD_RECORDS_INCOMPLETE},
        {"[INFO]\r\nUNIQ=X\r\nCOUNT=1\r\n[RECORD/0]\r\nTYPE=1\r\n[RECORD/1]\r\nTYPE=1\r\n",
         LOAD_RECORDS_INCOMPLETE},
        {many.c_str(), LOAD_RECORDS_BAD_COUNT},
    };
    for (const auto& c : refused) {
        WriteText(dir.File("r.fm"), c.text);
        const Loaded r = Load(dir.WxFile("r.fm"));
        EXPECT_EQ(r.result, c.result) << c.text;
        EXPECT_TRUE(r.records.empty());
    }

    // The 14 bytes of valid opening lines put the file just over the size limit. The rest is one
    // comment line, so size is the only reason to refuse it.
    WriteText(dir.File("big.fm"), "[INFO]\nUNIQ=X\n" + std::string(kMaxRecordFileSize, '#'));
    EXPECT_EQ(Load(dir.WxFile("big.fm")).result, LOAD_RECORDS_NOT_RECORD_FILE);
}
}  // namespace

namespace {
// data/samples holds the sample memory as a record file for trying the program
// out; it must stay what the current code writes. UPDATE_SAMPLES=1 rewrites it.
TEST(RecordFile, CommittedSampleIsCurrent) {
    const wxString dir = wxString::FromUTF8(SAMPLES_DIR);
    const wxString header = wxString::FromUTF8(kSampleCashHeader);
    // After a rewrite the checks below still run, now against the new files.
    if (std::getenv("UPDATE_SAMPLES")) {
        ASSERT_EQ(SaveRecordFile(dir, kSampleCashUnique, 1, SampleCashRecords(), header,
                                 L"KapraEJ"),
                  SAVE_RECORDS_OK);
    }
    const wxString path = dir + L"/" + kSampleCashUnique + L".fm";
    // The comparison is byte for byte, so a checkout that turns CR LF into LF makes it fail.
    EXPECT_EQ(ReadText(path.utf8_string()), RecordFileText(kSampleCashUnique, SampleCashRecords(), L"KapraEJ"));
    const Loaded l = Load(path);
    ASSERT_EQ(l.result, LOAD_RECORDS_OK);
    EXPECT_EQ(l.header, header);
}
}  // namespace
