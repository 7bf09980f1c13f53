// The integrity record beside a saved data file: sha256sum -c accepts it, a
// load finds the files as saved, and any change to them — down to one bit —
// is seen. Without the record a damaged file still never crashes a load or
// the plausibility check; how many damages that check sees is printed.
#include "support/image_key_folder.h"

#include "devices/data_file_gate.h"
#include "devices/dev_kapra.h"
#include "devices/integrity_record.h"
#include "devices/printer_devices.h"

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
        wxRemoveFile(record);
        EXPECT_EQ(IntegrityCheck::NoRecord, CheckIntegrityRecord(data).state);
    }
    const wxString missing = dir.WxFile("none.fm");
    const DataFileGate gate = InspectDataFile(missing);
    EXPECT_EQ(DataFileGate::Missing, gate.outcome);
    EXPECT_EQ(wxString::FromUTF8("Nie znaleziono pliku danych: ") + missing, gate.text);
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
};

// Single-bit flips at seeded positions spread over the file, each undone
// before the next.
template <class Reader>
FlipTally FlipBits(const wxString& data, const DeviceDescriptor& d, int count, uint32_t seed) {
    FlipTally t;
    const std::vector<uint8_t> original = ReadBytes(data.utf8_string());
    const wxString record = IntegrityRecordPath(data);
    const std::vector<uint8_t> recordBytes = ReadBytes(record.utf8_string());
    std::mt19937 random(seed);
    const FMDateTime today = FMDateTime::Now();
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
        if (reader.LoadData(data) != 0 || reader.GetUniqueNumber().empty())
            ++t.loadFailed;
        else if (!reader.CheckData(d.flags, today).empty())
            ++t.findings;
        else
            ++t.unnoticed;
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
        FlipBits<DevKapra>(SaveRecords(dir), Descriptor(L"KapraEJ", FLAG_HOMOL_2015), 600, 42);
    for (const auto& [name, t] : {std::make_pair("printer image", image), std::make_pair("record file", records)}) {
        EXPECT_EQ(t.flips, t.seenByRecord) << name;
        std::printf("%s: %d flips, all seen by the integrity record; without it %d fail to load, "
                    "%d give findings, %d pass unnoticed\n",
                    name, t.flips, t.loadFailed, t.findings, t.unnoticed);
    }
}

}  // namespace
