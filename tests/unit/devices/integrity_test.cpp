// The integrity record beside a saved data file: sha256sum -c accepts it, a
// load finds the files as saved, and any change to them — down to one bit —
// is seen. Without the record a damaged file still never crashes a load or
// the plausibility check; how many damages that check sees is printed.
#include "support/image_key_folder.h"

#include "devices/data_file_gate.h"
#include "devices/dev_kapra.h"
#include "devices/integrity_record.h"
#include "devices/printer_devices.h"
#include "devices/record_file.h"

#include "core/report_clock.h"
#include "fiscal/plausibility.h"

#include "support/device_samples.h"
#include "support/record_list_builder.h"
#include "support/zento_data_file.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

DeviceDescriptor Descriptor(const wchar_t* cls, uint32_t flags) {
    DeviceDescriptor d;
    d.className = cls;
    d.flags = flags;
    return d;
}

// The first sample's memory saved as after a read; the path of its .fm.
wxString SavePrinter(const TempDir& dir) {
    const PrinterSample& sample = PrinterSamples()[0];
    return SaveZentoEjDataFile(BuildSampleImage(sample, ZentoEjDescriptor().flags), dir.WxPath(),
                               wxString::FromUTF8(sample.header));
}

wxString SaveRecords(const TempDir& dir) {
    DevKapra reader(Descriptor(L"KapraEJ", FLAG_HOMOL_2015), 1);
    reader.SetRecords(SampleCashRecords(), kSampleCashUnique);
    reader.SetHeaderText(wxString::FromUTF8(kSampleCashHeader));
    EXPECT_EQ(0, reader.SaveData(dir.WxPath(), 0));
    return dir.WxFile(wxString(kSampleCashUnique).utf8_string() + ".fm");
}

int Sha256sumCheck(const TempDir& dir, const wxString& record) {
    const std::string line = "cd '" + dir.WxPath().utf8_string() + "' && sha256sum --quiet --strict -c '" +
                             wxFileName(record).GetFullName().utf8_string() + "' >/dev/null 2>&1";
    return std::system(line.c_str());
}

TEST(IntegrityRecord, RoundTripAndEveryChangeSeen) {
    ImageKeyFolder dir;
    for (const wxString& data : {SavePrinter(dir), SaveRecords(dir)}) {
        const wxString record = IntegrityRecordPath(data);
        ASSERT_TRUE(wxFileExists(record)) << data;
        EXPECT_EQ(0, Sha256sumCheck(dir, record)) << data;
        EXPECT_EQ(IntegrityCheck::Intact, CheckIntegrityRecord(data).state);
        EXPECT_EQ(DataFileGate::Load, InspectDataFile(data).outcome);

        // One byte of the data or of the header file is a change.
        for (const wxString& changed : {data, wxFileName(data).GetPathWithSep() + wxFileName(data).GetName() + L".hdr"}) {
            std::vector<uint8_t> bytes = ReadBytes(changed.utf8_string());
            const std::vector<uint8_t> before = bytes;
            bytes[bytes.size() / 2] ^= 0x01;
            WriteBytes(changed.utf8_string(), bytes);
            EXPECT_NE(0, Sha256sumCheck(dir, record)) << changed;
            const IntegrityCheck check = CheckIntegrityRecord(data);
            EXPECT_EQ(IntegrityCheck::Changed, check.state) << changed;
            EXPECT_TRUE(wxDateTime().ParseFormat(check.savedAt, L"%d.%m.%Y %H:%M")) << check.savedAt;
            const DataFileGate gate = InspectDataFile(data);
            EXPECT_EQ(DataFileGate::Changed, gate.outcome);
            EXPECT_EQ(wxString::FromUTF8("Plik danych różni się od zapisanego ") + check.savedAt +
                          wxString::FromUTF8(" (uszkodzony albo zmieniony). Czy mimo to wczytać?"),
                      gate.text);
            WriteBytes(changed.utf8_string(), before);
        }
        // A damaged record vouches for nothing; without one a file loads as before.
        std::vector<uint8_t> text = ReadBytes(record.utf8_string());
        text[std::find(text.begin(), text.end(), '\n') - text.begin() + 1] = 'Z';
        WriteBytes(record.utf8_string(), text);
        EXPECT_EQ(IntegrityCheck::Changed, CheckIntegrityRecord(data).state);
        // Comment lines shorter than any the program writes.
        WriteText(record.utf8_string(), "#\n# \n# saved\n");
        EXPECT_EQ(IntegrityCheck::Changed, CheckIntegrityRecord(data).state);
        wxRemoveFile(record);
        EXPECT_EQ(IntegrityCheck::NoRecord, CheckIntegrityRecord(data).state);
    }
    const wxString missing = dir.WxFile("none.fm");
    const DataFileGate gate = InspectDataFile(missing);
    EXPECT_EQ(DataFileGate::Missing, gate.outcome);
    EXPECT_EQ(wxString::FromUTF8("Nie znaleziono pliku danych: ") + missing, gate.text);
}

// The record names the device the data were saved for, and says when they
// were saved without a header: a header put beside them later is a change.
TEST(IntegrityRecord, NamesTheDeviceAndTheMissingHeader) {
    ImageKeyFolder dir;
    DeviceDescriptor d = Descriptor(L"KapraEJ", FLAG_HOMOL_2015 | FLAG_CLOSURE_SHORT_DATE);
    d.devName = wxString::FromUTF8("KAPRA HS EJ 4.0x");
    DevKapra reader(d, 1);
    reader.SetRecords(SampleCashRecords(), kSampleCashUnique);
    ASSERT_EQ(0, reader.SaveData(dir.WxPath(), 0));
    const wxString data = dir.WxFile(wxString(kSampleCashUnique).utf8_string() + ".fm");
    SavedDevice saved;
    ASSERT_TRUE(ReadSavedDevice(data, saved));
    EXPECT_EQ(d.devName, saved.name);
    EXPECT_EQ(d.className, saved.className);
    EXPECT_EQ(d.flags, saved.flags);
    EXPECT_TRUE(CheckIntegrityRecord(data).deviceKnown);
    EXPECT_EQ(0, Sha256sumCheck(dir, IntegrityRecordPath(data)));

    const wxString header = wxFileName(data).GetPathWithSep() + wxFileName(data).GetName() + L".hdr";
    wxRemoveFile(header);
    ASSERT_TRUE(WriteIntegrityRecord(data, SavedDeviceOf(d)));
    EXPECT_EQ(0, Sha256sumCheck(dir, IntegrityRecordPath(data)));
    EXPECT_EQ(IntegrityCheck::Intact, CheckIntegrityRecord(data).state);
    WriteBytes(header.utf8_string(), {});  // an empty header is as good as none
    EXPECT_EQ(IntegrityCheck::Intact, CheckIntegrityRecord(data).state);
    WriteBytes(header.utf8_string(), {'X', '\r', '\n'});
    EXPECT_EQ(IntegrityCheck::Changed, CheckIntegrityRecord(data).state);
}

// Saving with and without an existing record writes the same data file.
TEST(IntegrityRecord, NeverChangesTheDataFiles) {
    ImageKeyFolder dir;
    const wxString data = SaveRecords(dir);
    const std::vector<uint8_t> first = ReadBytes(data.utf8_string());
    wxRemoveFile(IntegrityRecordPath(data));
    DevKapra reader(Descriptor(L"KapraEJ", FLAG_HOMOL_2015), 1);
    ASSERT_EQ(0, reader.LoadData(data));
    ASSERT_EQ(0, reader.SaveData(dir.WxPath(), 1));
    EXPECT_EQ(first, ReadBytes(data.utf8_string()));
    EXPECT_EQ(IntegrityCheck::Intact, CheckIntegrityRecord(data).state);
}

struct FlipTally {
    int flips = 0, seenByRecord = 0, loadFailed = 0, findings = 0, unnoticed = 0;
    // Of the unnoticed: the report differs; of those a digit became another
    // digit, or a character of a device's own text (a tax number, a
    // currency) became another.
    int otherReport = 0, digitIntoDigit = 0, inText = 0;
};

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// The byte lies in the value of a text field (type S) of a record file.
bool InDeviceText(const std::vector<uint8_t>& file, size_t at) {
    const std::string text(file.begin(), file.end());
    const size_t line = text.rfind('\n', at) + 1;
    const std::string field = "TYPE=83\r\nIVALUE=0\r\nSVALUE=";
    return line >= field.size() - 7 && text.compare(line + 7 - field.size(), field.size(), field) == 0 &&
           at >= line + 7;
}

// A detailed report over every daily report; empty when none can be made.
wxArrayString FullReport(BaseDevice& reader) {
    static const FMDateTime kNow(2025, 5, 1, 12, 0, 0);
    SetReportNow(&kNow);
    ReportParams params;
    params.numberFrom = 1;
    params.numberTo = reader.GetLastReportNumber();
    params.options = ReportParams::kOptionDetailed;
    wxArrayString lines;
    if (params.numberTo < 1 || reader.MakeReport(lines, params) != 0) lines.clear();
    SetReportNow(nullptr);
    return lines;
}

// Single-bit flips at seeded positions spread over the file, each undone
// before the next.
template <class Reader>
FlipTally FlipBits(const wxString& data, const DeviceDescriptor& d, int count, uint32_t seed) {
    FlipTally t;
    const std::vector<uint8_t> original = ReadBytes(data.utf8_string());
    const wxString record = IntegrityRecordPath(data);
    const std::vector<uint8_t> recordBytes = ReadBytes(record.utf8_string());
    Reader intact(d, 1);
    EXPECT_EQ(0, intact.LoadData(data));
    const wxArrayString report = FullReport(intact);
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> bytes = original;
        const size_t bit = random() % (bytes.size() * 8);
        bytes[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        WriteBytes(data.utf8_string(), bytes);
        WriteBytes(record.utf8_string(), recordBytes);
        ++t.flips;
        if (CheckIntegrityRecord(data).state == IntegrityCheck::Changed) ++t.seenByRecord;
        // Without the record: the load and the check on their own.
        wxRemoveFile(record);
        Reader reader(d, 1);
        if (reader.LoadData(data) != 0 || reader.GetUniqueNumber().empty()) {
            ++t.loadFailed;
        } else if (!reader.CheckData(d.flags).empty()) {
            ++t.findings;
        } else {
            ++t.unnoticed;
            if (FullReport(reader) != report) {
                ++t.otherReport;
                if (IsDigit(original[bit / 8]) && IsDigit(bytes[bit / 8]))
                    ++t.digitIntoDigit;
                else if (InDeviceText(original, bit / 8))
                    ++t.inText;
            }
        }
    }
    WriteBytes(data.utf8_string(), original);
    WriteBytes(record.utf8_string(), recordBytes);
    return t;
}

TEST(IntegrityRecord, SeededBitFlipsAreAllCaught) {
    ImageKeyFolder dir;
    const FlipTally image =
        FlipBits<DevZentoEV>(SavePrinter(dir), ZentoEjDescriptor(), 600, 21);
    const FlipTally records =
        FlipBits<DevKapra>(SaveRecords(dir), Descriptor(L"KapraEJ", FLAG_HOMOL_2015), 1000, 42);
    for (const auto& [name, t] : {std::make_pair("printer image", image), std::make_pair("record file", records)}) {
        EXPECT_EQ(t.flips, t.seenByRecord) << name;
        std::printf("%s: %d flips, all seen by the integrity record; without it %d fail to load, "
                    "%d give findings, %d pass unnoticed (%d of them change the report: %d by a "
                    "digit turned into another, %d in a device's text)\n",
                    name, t.flips, t.loadFailed, t.findings, t.unnoticed, t.otherReport,
                    t.digitIntoDigit, t.inText);
    }
    // A record file says when it was damaged, except where one digit became
    // another or a text another text: that no reader can see.
    EXPECT_EQ(records.otherReport, records.digitIntoDigit + records.inText);
}

// Damage a record file can come to without its integrity record: each is
// refused, or the data come with a finding naming the record; none gives a
// clean report.
TEST(RecordFileDamage, EachIsRefusedOrWarned) {
    ImageKeyFolder dir;
    const wxString data = SaveRecords(dir);
    wxRemoveFile(IntegrityRecordPath(data));
    const std::string original = std::string(reinterpret_cast<const char*>(ReadBytes(data.utf8_string()).data()),
                                             ReadBytes(data.utf8_string()).size());
    const DeviceDescriptor d = Descriptor(L"KapraEJ", FLAG_HOMOL_2015);
    enum Outcome { Clean, Refused, Warned };
    wxString said;
    auto Try = [&](const std::string& text) {
        WriteBytes(data.utf8_string(), std::vector<uint8_t>(text.begin(), text.end()));
        DevKapra reader(d, 1);
        const int code = reader.LoadData(data);
        if (code != 0) {
            said = LoadFailureText(code, reader.GetErrorText());
            return Refused;
        }
        const PlausibilityFindings f = reader.CheckData(d.flags);
        said = FindingsText(f);
        return f.empty() ? Clean : Warned;
    };
    ASSERT_EQ(Clean, Try(original)) << said;

    auto Replaced = [&](const std::string& from, const std::string& to, size_t after = 0) {
        std::string text = original;
        const size_t at = text.find(from, after);
        EXPECT_NE(std::string::npos, at) << from;
        return text.replace(at, from.size(), to);
    };
    const size_t middle = original.size() / 2;
    const size_t countAt = original.find("COUNT=") + 6;
    const std::string count = original.substr(countAt, original.find('\r', countAt) - countAt);
    const std::string countLine = "COUNT=" + count;
    const std::string oneMore = std::to_string(std::stoi(count) + 1);
    const std::string amount = "SVALUE=" + std::string(1, original[original.find("SVALUE=1", middle) + 7]);
    const struct {
        const char* what;
        std::string text;
        Outcome expected;
        std::string says;
    } cases[] = {
        {"COUNT one too high", Replaced(countLine, "COUNT=" + oneMore), Refused,
         "Plik danych jest niekompletny: " + count + " z " + oneMore + " rekordów"},
        {"an absurd COUNT", Replaced(countLine, "COUNT=2000000000"), Refused,
         "liczba rekordów 2000000000"},
        {"a misspelt key", Replaced("IVALUE=", "IVALEU=", middle), Warned, "nieznany klucz „IVALEU”"},
        {"a damaged line end", Replaced("\r\n", "\rX", middle), Warned, "uszkodzony koniec wiersza"},
        {"a damaged =", Replaced("MEMIDX=", "MEMIDX:", middle), Warned, "wiersz bez znaku „=”"},
        {"a letter in an amount", Replaced(amount, "SVALUE=x", middle), Warned,
         "kwota nie składa się z samych cyfr"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, Try(c.text)) << c.what << "\n" << said;
        EXPECT_NE(wxString::npos, said.find(wxString::FromUTF8(c.says.c_str()))) << c.what << "\n" << said;
    }
    // Cut short anywhere: never a clean load.
    for (int k = 1; k < 16; ++k)
        EXPECT_NE(Clean, Try(original.substr(0, original.size() * k / 16))) << k << "/16\n" << said;
    WriteBytes(data.utf8_string(), std::vector<uint8_t>(original.begin(), original.end()));
}

}  // namespace
