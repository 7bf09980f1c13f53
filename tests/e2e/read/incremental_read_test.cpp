// Reads that start from an earlier complete read of the same device: a
// printer reader and the cash-register reader read a device, the device
// writes daily reports, a rate change and a RAM reset, and the next read
// reads only what is new, yet equals a full read of the grown device. A
// past that changed is caught and kept apart; an earlier file of another
// device is not used; a full read reads everything.
#include "read_fixture.h"

#include "support/record_compare.h"
#include "wire_counter.h"

#include "devices/dev_kapra.h"
#include "devices/earlier_outcome.h"
#include "devices/image_file.h"
#include "devices/integrity_record.h"
#include "devices/record_file.h"

#include "support/device_growth.h"

#include <gtest/gtest.h>

#include <wx/datetime.h>
#include <wx/filename.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

constexpr const char* kPrinterUnique = "ZEN00077777";
const wxString kCashUnique = L"ABC 12345678";

// Follows a read and keeps every note it shows on the way.
class NoteMonitor : public TestMonitor {
public:
    std::vector<wxString> notes;
    void Follow(ReadWatch& watch) override {
        for (;;) {
            const bool running = watch.Running();
            const wxString note = watch.Note();
            if (!note.empty() && (notes.empty() || notes.back() != note)) notes.push_back(note);
            if (cancelAtProgress >= 0 && watch.Progress() >= cancelAtProgress)
                watch.RequestCancel();
            if (!running) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool Noted(const wxString& start) const {
        for (const wxString& n : notes)
            if (n.StartsWith(start)) return true;
        return false;
    }
};

struct ReadResult {
    int code = -1;
    uint64_t bytes = 0;  // both ways on the line
    std::unique_ptr<BaseDevice> reader;
    NoteMonitor monitor;
    EarlierOutcome outcome;
    int saved = -1;
};

// Two printer readers (text and numbered block requests) and the cash register.
enum class Reader { Zento, Vix, Cash };

class IncrementalRead : public ::testing::TestWithParam<Reader> {
protected:
    void SetUp() override { UseBuiltLibraries(); }
    bool Printer() const { return GetParam() != Reader::Cash; }
    const char* ClassName() const {
        return GetParam() == Reader::Zento ? "zentoev"
               : GetParam() == Reader::Vix ? "vixej"
                                           : "Kapra";
    }
    std::unique_ptr<BaseDevice> MakeReader(const std::string& port, int fromFile) const {
        const DeviceDescriptor d =
            TcpDevice(ClassName(), GetParam() == Reader::Zento ? PROTO_KELVOR : PROTO_CASH, port);
        if (GetParam() == Reader::Zento) return std::make_unique<DevZentoEV>(d, fromFile);
        if (GetParam() == Reader::Vix) return std::make_unique<DevVixEJ>(d, fromFile);
        return std::make_unique<DevKapra>(d, fromFile);
    }
    std::string DataFile() const {
        return data.File((Printer() ? std::string(kPrinterUnique) : kCashUnique.utf8_string()) +
                         ".fm");
    }
    // The device as the growth makes it, served from `dir`.
    void Device(const Growth& g) {
        if (Printer()) {
            memory = GrowingPrinterMemory(0x80000, 0, kPrinterUnique, g);
            WriteBytes(dir.File("memory.bin"), memory);
        } else {
            records = GrowingCashRecords(g);
            std::filesystem::remove(dir.File(kCashUnique.utf8_string() + ".fm"));
            ASSERT_EQ(SaveRecordFile(wxString::FromUTF8(dir.Path()), kCashUnique, 0, records,
                                     L"&cSKLEP", L"Kapra"),
                      0);
        }
    }
    // A read into the data folder and its save, as the window and the command line do them.
    std::unique_ptr<ReadResult> Read(bool full = false, int cancelAt = -1) {
        auto result = std::make_unique<ReadResult>();
        result->monitor.cancelAtProgress = cancelAt;
        std::vector<std::string> args = {"--listen", "127.0.0.1:0"};
        if (cancelAt >= 0) args.insert(args.end(), {"--delay", "2"});
        if (GetParam() == Reader::Vix) args.insert(args.end(), {"--model", "9"});
        if (Printer()) {
            args.insert(args.end(), {"--image", dir.File("memory.bin")});
        } else {
            args.insert(args.end(), {"--records", dir.File(kCashUnique.utf8_string() + ".fm")});
        }
        EmulatorProcess emu(args);
        EXPECT_TRUE(emu.Ready());
        WireCounter wire(emu.Port());
        result->reader = MakeReader(wire.Port(), 0);
        const DeviceDescriptor d = result->reader->CatalogDescriptor();
        result->reader->SetResume(wxString::FromUTF8(data.Path()), BaseDevice::ResumeMode::Ask);
        result->reader->SetFullRead(full);
        result->code = result->reader->ReadDevice(result->monitor, d);
        result->bytes = wire.DeviceBytes() + wire.HostBytes();
        if (result->code != 0) return result;
        const wxString folder = wxString::FromUTF8(data.Path());
        result->outcome = WeighEarlier(*result->reader, folder, wxDateTime::Now());
        result->saved =
            result->reader->SaveDataAs(folder, result->outcome.saveName, result->outcome.replace);
        if (result->saved == 0) result->reader->DropPartial();
        return result;
    }
    bool HoldsDevice(const BaseDevice& reader) const {
        if (Printer()) return ImageBytes(static_cast<const PrinterDevice&>(reader)) == memory;
        const FiscalRecordList& got = static_cast<const DevKapra&>(reader).Records();
        return SameRecords(got, records);
    }
    // The data file in the folder holds the device as it is now.
    bool FileHoldsDevice(const std::string& path) const {
        const std::unique_ptr<BaseDevice> loaded = MakeReader("1", 1);
        const wxString unique = Printer() ? wxString::FromUTF8(kPrinterUnique) : kCashUnique;
        return loaded->LoadData(wxString::FromUTF8(path)) == 0 &&
               loaded->GetUniqueNumber() == unique && HoldsDevice(*loaded);
    }
    static wxString Today() { return wxDateTime::Now().Format(L"%d.%m.%Y"); }

    TempDir dir, data;
    std::vector<uint8_t> memory;
    FiscalRecordList records;
};

const Growth kEarlier{10, 0, false, 0, 0};
const Growth kGrown{10, 30, true, 0, 0};

}  // namespace

// Read, grow by 30 daily reports, a rate change and a RAM reset, read again:
// the second read says it is incremental before reading, equals a full read
// of the grown device, replaces the earlier file (same past), and costs a
// small share of the line use of a full read, which --full still makes.
TEST_P(IncrementalRead, ReadsOnlyWhatTheDeviceWroteSince) {
    Device(kEarlier);
    const auto first = Read();
    ASSERT_EQ(first->code, 0) << first->reader->GetErrorText();
    EXPECT_FALSE(first->reader->ReadIncrementally());
    EXPECT_EQ(first->outcome.kind, EarlierOutcome::Kind::None);
    ASSERT_EQ(first->saved, 0);

    Device(kGrown);
    const auto second = Read();
    ASSERT_EQ(second->code, 0) << second->reader->GetErrorText();
    ASSERT_TRUE(second->reader->ReadIncrementally());
    const wxString note = IncrementalNote(second->reader->KeptPercent(), second->reader->Earlier());
    EXPECT_EQ(note,
              wxString::Format(wxString::FromUTF8(
                                   "Odczyt przyrostowy: %d %% pamięci z poprzedniego odczytu (%s)"),
                               second->reader->KeptPercent(), Today()));
    EXPECT_TRUE(second->monitor.Noted(note));
    EXPECT_GT(second->reader->KeptPercent(), 90);
    EXPECT_TRUE(HoldsDevice(*second->reader));
    EXPECT_EQ(second->outcome.kind, EarlierOutcome::Kind::Same);
    // It proves only what it read again, and says how much that was.
    EXPECT_GT(second->reader->PastHeldReports(), 0);
    EXPECT_EQ(second->outcome.message,
              SampledPastText(second->reader->PastCheckedReports(), second->reader->PastHeldReports()));
    ASSERT_EQ(second->saved, 0);
    EXPECT_TRUE(FileHoldsDevice(DataFile()));

    const auto full = Read(true);
    ASSERT_EQ(full->code, 0) << full->reader->GetErrorText();
    EXPECT_FALSE(full->reader->ReadIncrementally());
    EXPECT_TRUE(full->monitor.notes.empty());
    EXPECT_TRUE(HoldsDevice(*full->reader));
    EXPECT_EQ(full->outcome.kind, EarlierOutcome::Kind::Same);
    EXPECT_EQ(full->outcome.message, wxString::FromUTF8("Pamięć zgodna z odczytem z ") + Today());
    const double share =
        100.0 * static_cast<double>(second->bytes) / static_cast<double>(full->bytes);
    std::cout << ClassName() << ": incremental " << second->bytes << " B, full " << full->bytes
              << " B on the line (" << share << " %)\n";
    RecordProperty("line_share_percent", std::to_string(share));
    EXPECT_LT(share, 10.0);
    // A fresh read of the device with nothing in the folder is as long as --full.
    std::filesystem::remove(DataFile());
    const auto fresh = Read();
    ASSERT_EQ(fresh->code, 0);
    EXPECT_NEAR(static_cast<double>(fresh->bytes), static_cast<double>(full->bytes),
                full->bytes * 0.02);
}

// One earlier daily report's sales differ on the device: the check falls
// back to a full read with a note, the comparison names that report's
// number and both values, and the earlier file stays as it was while the
// new read goes beside it under a name with the date.
TEST_P(IncrementalRead, AChangedPastIsCaughtAndTheEarlierFileKept) {
    Device(kEarlier);
    ASSERT_EQ(Read()->saved, 0);
    const std::string before = ReadText(DataFile());

    Growth changed = kGrown;
    changed.changedDay = 5;
    changed.changedSalesA = 99999;
    Device(changed);
    auto read = Read();
    ASSERT_EQ(read->code, 0) << read->reader->GetErrorText();
    if (read->reader->ReadIncrementally()) {
        // The changed report was not among those sampled: the read says the
        // past was only sampled, and a full read finds the change.
        EXPECT_LT(read->reader->PastCheckedReports(), read->reader->PastHeldReports());
        EXPECT_TRUE(read->outcome.message.StartsWith(wxString::FromUTF8("Przeszłość sprawdzona wyrywkowo: ")))
            << read->outcome.message;
        std::filesystem::remove(DataFile());
        WriteText(DataFile(), before);
        std::filesystem::remove(data.File((Printer() ? std::string(kPrinterUnique) : kCashUnique.utf8_string()) + ".sha256"));
        read = Read(true);
        ASSERT_EQ(read->code, 0) << read->reader->GetErrorText();
    } else {
        EXPECT_TRUE(read->monitor.Noted(
            wxString::FromUTF8("Pamięć urządzenia różni się od poprzedniego odczytu; pełny odczyt.")));
    }
    EXPECT_FALSE(read->reader->ReadIncrementally());
    EXPECT_TRUE(HoldsDevice(*read->reader));
    ASSERT_EQ(read->outcome.kind, EarlierOutcome::Kind::Changed);
    const wxString& message = read->outcome.message;
    EXPECT_TRUE(message.StartsWith(
        wxString::FromUTF8("Zawartość pamięci fiskalnej różni się od odczytu z ") + Today() +
        L"\n"))
        << message;
    EXPECT_NE(message.Find(wxString::FromUTF8("Raport dobowy nr 5 z ")), wxNOT_FOUND) << message;
    EXPECT_NE(message.Find(wxString::FromUTF8("sprzedaż A: 51,23 → 999,99")), wxNOT_FOUND)
        << message;
    EXPECT_EQ(read->reader->CompareWithEarlier().count, 1u) << message;
    EXPECT_EQ(ReadText(DataFile()), before);
    ASSERT_EQ(read->saved, 0);
    const std::string beside = data.File(read->outcome.saveName.utf8_string() + ".fm");
    EXPECT_NE(beside, DataFile());
    EXPECT_TRUE(wxDateTime().ParseFormat(read->outcome.saveName.AfterFirst(L'-'), L"%Y-%m-%d-%H%M%S"))
        << read->outcome.saveName;
    EXPECT_TRUE(FileHoldsDevice(beside));
    EXPECT_NE(message.Find(wxString::FromUTF8(DataFile())), wxNOT_FOUND);
    EXPECT_NE(message.Find(wxString::FromUTF8(beside)), wxNOT_FOUND);
}

// A data file at this device's name that holds another unique number, was
// saved for another catalog class or is cut short is not a starting point: a full read, no
// comparison, and the file is not changed.
TEST_P(IncrementalRead, AnEarlierFileOfAnotherDeviceIsNotUsed) {
    struct Foreign {
        const char* name;
        const char* unique;
        const wchar_t* className;
        bool edited = false;  // changed after its integrity record was written
    };
    const Foreign cases[] = {{"another unique number", "ZEN00099999", nullptr},
                             {"another class", nullptr, L"vixej"},
                             {"cut short", nullptr, nullptr},
                             {"edited since its save", nullptr, nullptr, true}};
    for (const Foreign& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(DataFile());
        const wxString folder = wxString::FromUTF8(data.Path());
        const wxString name = Printer() ? wxString::FromUTF8(kPrinterUnique) : kCashUnique;
        if (Printer()) {
            std::vector<uint8_t> bytes =
                GrowingPrinterMemory(0x80000, 0, c.unique ? c.unique : kPrinterUnique, kEarlier);
            FMBlob blob;
            ASSERT_TRUE(blob.Allocate(bytes.size()));
            std::copy(bytes.begin(), bytes.end(), blob.data());
            const wxString other = GetParam() == Reader::Vix ? L"zentoev" : L"vixej";
            ASSERT_EQ(SaveImage(folder, name, 1, blob, L"",
                                c.className ? other : wxString::FromUTF8(ClassName())),
                      0);
            if (c.edited) {
                // A byte no record uses: the file is as usable as before, but not as saved.
                ASSERT_TRUE(WriteIntegrityRecord(wxString::FromUTF8(DataFile()), SavedDevice()));
                blob.data()[0x50000] ^= 0x01;
                ASSERT_EQ(SaveImage(folder, name, 1, blob, L"", wxString::FromUTF8(ClassName())), 0);
            }
        } else {
            ASSERT_EQ(SaveRecordFile(folder, name, 1, GrowingCashRecords(kEarlier), L"",
                                     c.className ? c.className : L"Kapra"),
                      0);
            if (c.unique) {
                // The same records under another unique number inside the file.
                std::string text = ReadText(DataFile());
                const std::string from = "UNIQ=" + kCashUnique.utf8_string();
                text.replace(text.find(from), from.size(), std::string("UNIQ=") + c.unique);
                WriteText(DataFile(), text);
            }
            if (c.edited) {
                ASSERT_TRUE(WriteIntegrityRecord(wxString::FromUTF8(DataFile()), SavedDevice()));
                std::string text = ReadText(DataFile());
                const size_t amount = text.find("SVALUE=1");
                ASSERT_NE(std::string::npos, amount);
                text[amount + 7] = '2';
                WriteText(DataFile(), text);
            }
        }
        if (!c.unique && !c.className && !c.edited) {
            const std::string whole = ReadText(DataFile());
            WriteText(DataFile(), whole.substr(0, whole.size() - 700));
        }
        const std::string before = ReadText(DataFile());
        Device(kGrown);
        const auto read = Read();
        ASSERT_EQ(read->code, 0) << read->reader->GetErrorText();
        EXPECT_EQ(read->reader->Earlier().state, EarlierFile::State::Unusable);
        EXPECT_TRUE(read->monitor.Noted(
            wxString::FromUTF8("Plik ") + wxString::FromUTF8(DataFile()) +
            wxString::FromUTF8(" nie jest kompletnym odczytem tego urządzenia")));
        EXPECT_FALSE(read->reader->ReadIncrementally());
        EXPECT_TRUE(HoldsDevice(*read->reader));
        EXPECT_EQ(read->outcome.kind, EarlierOutcome::Kind::None);
        EXPECT_EQ(read->saved, 1);  // exists: the caller asks (window) or refuses (command line)
        EXPECT_EQ(ReadText(DataFile()), before);
    }
}

// An interrupted read of the device is continued before an earlier complete
// read is used: the question comes, no incremental note, the same result.
TEST_P(IncrementalRead, AnInterruptedReadTakesPrecedence) {
    Device(kEarlier);
    ASSERT_EQ(Read()->saved, 0);
    Device(kGrown);
    const auto stopped = Read(true, 40);
    ASSERT_EQ(stopped->code, READER_CANCELLED);
    const auto read = Read();
    ASSERT_EQ(read->code, 0) << read->reader->GetErrorText();
    EXPECT_EQ(read->monitor.questions.size(), 1u);
    EXPECT_FALSE(read->reader->ReadIncrementally());
    EXPECT_FALSE(read->monitor.Noted(L"Odczyt przyrostowy"));
    EXPECT_TRUE(HoldsDevice(*read->reader));
    EXPECT_EQ(read->outcome.kind, EarlierOutcome::Kind::Same);
}

INSTANTIATE_TEST_SUITE_P(Readers, IncrementalRead,
                         ::testing::Values(Reader::Zento, Reader::Vix, Reader::Cash),
                         [](const ::testing::TestParamInfo<Reader>& info) {
                             return info.param == Reader::Zento ? "Zento"
                                    : info.param == Reader::Vix ? "Vix"
                                                                : "CashRegister";
                         });

namespace {

struct CliRun {
    int exitCode = -1;
    std::string out, err;
};

// kelvorro-cli from the build's program folder (where the catalog is).
CliRun RunCli(const TempDir& dir, std::vector<std::string> args) {
    const std::string out = dir.File("cli.out"), err = dir.File("cli.err");
    const std::string program = KELVORRO_BIN_DIR "/kelvorro-cli";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(KELVORRO_BIN_DIR) != 0) _exit(127);
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(127);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    CliRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
}

}  // namespace

// The command line: a read from the earlier file with its note and the
// same past, --full without the note, a changed past saved beside the kept
// file with exit code 3, and compare on the two files.
TEST(IncrementalCli, ReadFullAndCompare) {
    UseBuiltLibraries();
    TempDir dir, out;
    const std::string source = dir.File("ABC 12345678.fm");
    auto serve = [&](const Growth& g) {
        std::filesystem::remove(source);
        EXPECT_EQ(SaveRecordFile(wxString::FromUTF8(dir.Path()), kCashUnique, 0,
                                 GrowingCashRecords(g), L"", L"Kapra"),
                  0);
        return std::make_unique<EmulatorProcess>(std::vector<std::string>{
            "--listen", "127.0.0.1:0", "--records", source, "--model", "11"});
    };
    auto read = [&](const EmulatorProcess& emu, std::vector<std::string> extra) {
        std::vector<std::string> args = {
            "read",      "--device", "KAPRA HS EJ 4.0x", "--tcp", "127.0.0.1:" + emu.Port(),
            "--out-dir", out.Path()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunCli(dir, args);
    };
    const std::string saved = out.File("ABC 12345678.fm");
    const std::string today = wxDateTime::Now().Format(L"%d.%m.%Y").utf8_string();

    CliRun run = read(*serve(kEarlier), {});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string earlier = ReadText(saved);
    const std::string earlierRecord = ReadText(out.File("ABC 12345678.sha256"));

    auto grown = serve(kGrown);
    run = read(*grown, {});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Odczyt przyrostowy: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Przeszłość sprawdzona wyrywkowo: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Pamięć zgodna"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "unique: ABC 12345678\nsaved: " + saved + "\n");
    run = read(*grown, {"--full"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("Odczyt przyrostowy"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Pamięć zgodna z odczytem z " + today), std::string::npos) << run.err;

    // The earlier file back in place, then a device whose daily report 5 changed.
    WriteText(saved, earlier);
    WriteText(out.File("ABC 12345678.sha256"), earlierRecord);
    Growth changed = kGrown;
    changed.changedDay = 5;
    changed.changedSalesA = 99999;
    run = read(*serve(changed), {});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("Zawartość pamięci fiskalnej różni się od odczytu z " + today +
                           "\nRaport dobowy nr 5 z "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("sprzedaż A: 51,23 → 999,99"), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(saved), earlier);
    const std::string prefix = "unique: ABC 12345678\nsaved: " + out.File("ABC 12345678-");
    ASSERT_EQ(run.out.rfind(prefix, 0), 0u) << run.out;
    const std::string beside =
        run.out.substr(run.out.find("saved: ") + 7, run.out.size() - run.out.find("saved: ") - 8);

    run = RunCli(dir, {"compare", "--device", "KAPRA HS EJ 4.0x", saved, beside});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(run.out.rfind("Zawartość pamięci fiskalnej różni się od odczytu z " + today +
                                "\nRaport dobowy nr 5 z ",
                            0),
              0u)
        << run.out;
    run = RunCli(dir, {"compare", "--device", "KAPRA HS EJ 4.0x", saved, saved});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Pamięć zgodna z odczytem z " + today + "\n");
}
