// The three printer readers reading a memory from kelvor-emulator: whole
// reads saved and loaded again, and the faults of the link and the device.
#include "read_fixture.h"

#include "devices/image_file.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <atomic>
#include <memory>
#include <random>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

class PrinterRead : public ::testing::Test {
protected:
    void SetUp() override {
        UseBuiltLibraries();
        memory = SampleMemory();
        WriteBytes(dir.File("memory.bin"), memory);
        WriteText(dir.File("memory.hdr"), "  FIRMA Łódź \r\nUL. DŁUGA 1\r\n");
    }
    std::vector<std::string> Serve(std::vector<std::string> extra) const {
        std::vector<std::string> args = {"--image", dir.File("memory.bin"), "--header", dir.File("memory.hdr")};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // A DevZentoEV read over TCP from an emulator with `extra` options.
    std::unique_ptr<DevZentoEV> ReadZento(std::vector<std::string> extra, TestMonitor& monitor,
                                          DeviceDescriptor* tune = nullptr) {
        ServedDevice served(Serve(extra));
        EXPECT_TRUE(served.Ready());
        DeviceDescriptor d = served.Descriptor("zentoev", PROTO_KELVOR);
        if (tune) {
            tune->connection = d.connection;
            tune->connectionParams = d.connectionParams;
            d = *tune;
        }
        auto reader = std::make_unique<DevZentoEV>(d, 0);
        code = reader->ReadDevice(monitor, d);
        return reader;
    }
    // Block at `offset` of the read image equals the source (or is erased).
    bool SameBlock(const PrinterDevice& reader, size_t offset, size_t size) const {
        const std::vector<uint8_t> got = ImageBytes(reader);
        return got.size() == memory.size() && std::equal(memory.begin() + offset,
                                                          memory.begin() + offset + size, got.begin() + offset);
    }

    TempDir dir;
    std::vector<uint8_t> memory;
    int code = 0;
};

}  // namespace

// Each reader over its link: the image, header and unique number read, the
// file saved under the unique number, loaded in a new reader, and a report
// from it equal to the one made right after the read.
TEST_F(PrinterRead, EachReaderReadsSavesAndLoadsTheSameMemory) {
    ASSERT_TRUE(PtyPair::SocatAvailable()) << "socat is needed for the serial reads";
    struct Case {
        const char* name;
        const char* className;
        int32_t protocol;
        bool serial;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"DevZentoEV over TCP", "zentoev", PROTO_KELVOR, false, {}},
        {"DevVixEJ over TCP", "vixej", PROTO_CASH, false, {"--model", "9"}},
        {"DevVixEJ over a serial line", "vixej", PROTO_CASH, true, {"--model", "9", "--reorder"}},
        {"DevSolvarO over a serial line", "solvaro", PROTO_SOLVAR, true, {"--name", "SOLVAR HD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto line = c.serial ? std::make_unique<SerialLine>(dir) : nullptr;
        ASSERT_TRUE(!line || line->Ready());
        ServedDevice served(Serve(c.options), line.get());
        ASSERT_TRUE(served.Ready());
        const DeviceDescriptor d = served.Descriptor(c.className, c.protocol);
        const auto reader = MakePrinter(d, 0);
        TestMonitor monitor;
        ASSERT_EQ(reader->ReadDevice(monitor, d), 0) << reader->GetErrorText();
        EXPECT_EQ(reader->GetProgress(), 100);
        EXPECT_TRUE(ImageBytes(*reader) == memory);
        EXPECT_EQ(reader->GetUniqueNumber(), wxString::FromUTF8(kSampleUnique));
        const wxString expectedHeader = c.protocol == PROTO_CASH
                                            ? wxString::FromUTF8("&cFIRMA Łódź\n&cUL. DŁUGA 1")
                                            : wxString::FromUTF8("  FIRMA Łódź \nUL. DŁUGA 1");
        EXPECT_EQ(reader->HeaderText(), expectedHeader);

        TempDir saved;
        ASSERT_EQ(reader->SaveData(wxString::FromUTF8(saved.Path()), 0), 0);
        const auto loaded = MakePrinter(d, 1);
        ASSERT_EQ(loaded->LoadData(wxString::FromUTF8(saved.File(kSampleUnique) + ".fm")), 0);
        EXPECT_TRUE(ImageBytes(*loaded) == memory);
        // The report after the read is the report after loading its file.
        const wxArrayString report = DetailedReport(*loaded);
        EXPECT_GT(report.size(), 20u);
        EXPECT_TRUE(report == DetailedReport(*reader));
    }
}

// Retries per block: four failures are absorbed, a fifth ends the read with
// the device's status and the library's text. A block answered with the
// wrong length is a failed attempt of that block like any other: retried,
// never stored, never left as a hole in an image that reads as complete.
TEST_F(PrinterRead, BlockRetriesAndWrongLengthBlocks) {
    struct Case {
        std::vector<std::string> options;
        int code;
    };
    const Case cases[] = {
        {{"--fail", "!peekmem@256:4:0x430003"}, 0},
        {{"--fail", "!peekmem@256:7"}, 0},  // busy answers use up no attempt
        {{"--fail", "!peekmem@256:5:0x430003"}, 0x430003},
        {{"--wrong-length", "!peekmem@512"}, 0},
        {{"--wrong-length", "!peekmem@0xB000:4"}, 0},
        {{"--wrong-length", "!peekmem@0xB000:5"}, KLV_E_BAD_ANSWER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1]);
        TestMonitor monitor;
        const auto reader = ReadZento(c.options, monitor);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(reader->GetErrorText(), c.code ? LibraryText(c.code) : wxString());
        EXPECT_TRUE(SameBlock(*reader, 0, 256));
        if (c.code == 0) {
            EXPECT_TRUE(ImageBytes(*reader) == memory);
        }
    }
}

TEST_F(PrinterRead, VixRetriesWrongLengthBlocksAndChecksTheModel) {
    struct Fault {
        const char* key;
        int code;
    };
    for (const Fault& f : {Fault{"5000@0xB000", 0}, Fault{"5000@0xB000:*", KLV_E_BAD_ANSWER}}) {
        SCOPED_TRACE(f.key);
        TestMonitor monitor;
        ServedDevice served(Serve({"--model", "9", "--wrong-length", f.key}));
        ASSERT_TRUE(served.Ready());
        DeviceDescriptor d = served.Descriptor("vixej", PROTO_CASH);
        DevVixEJ reader(d, 0);
        EXPECT_EQ(reader.ReadDevice(monitor, d), f.code) << reader.GetErrorText();
        EXPECT_EQ(reader.GetErrorText(), f.code ? LibraryText(f.code) : wxString());
        if (f.code == 0) {
            EXPECT_TRUE(ImageBytes(reader) == memory);
        }
    }

    struct Case {
        const char* model;
        const char* expected;
        const char* text;
    };
    const Case cases[] = {
        {"13", "", ""},  // unknown model, nothing expected
        {"1", "VIX EJ 1.01", "Błędny wybór urządzenia. Odczytano nazwę: 'ZENTO' oczekiwano: 'VIX EJ 1.01'"},
    };
    for (const Case& c : cases) {
        ServedDevice other(Serve({"--model", c.model}));
        DeviceDescriptor e = other.Descriptor("vixej", PROTO_CASH);
        e.expectedName = wxString::FromUTF8(c.expected);
        DevVixEJ check(e, 0);
        TestMonitor m;
        EXPECT_EQ(check.ReadDevice(m, e), *c.text ? READER_LINK_LOST : 0) << c.model;
        EXPECT_EQ(check.GetErrorText(), wxString::FromUTF8(c.text));
    }
}

// Failures before the memory phase: the printer's status, the identity and
// the header request that runs out of attempts.
TEST_F(PrinterRead, StatusIdentityAndHeaderFailures) {
    struct Case {
        std::vector<std::string> options;
        const char* expectedName;
        const char* acceptedVersion;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {{"--printer-status", "1"}, "", "", READER_NOT_READY, "Błąd urządzenia: 1  - drukarka w menu"},
        {{"--printer-status", "7"}, "", "", READER_NOT_READY, "Błąd urządzenia: 7  - "},
        {{}, "VIX EJ 1.01", "", READER_LINK_LOST,
         "Błędny wybór urządzenia. Odczytano nazwę: 'ZENTO' oczekiwano: 'VIX EJ 1.01'"},
        {{}, "zento", "2.00", READER_LINK_LOST,
         "Błędny wybór urządzenia. Nieobsługiwana wersja '1.00' urządzenia 'zento'"},
        {{"--fail", "hdrget:6"}, "", "", READER_LINK_LOST,
         "Utrata komunikacji z urządzeniem lub błędny wybór urządzenia."},
        {{"--fail", "sid:6"}, "", "", READER_LINK_LOST,
         "Utrata komunikacji z urządzeniem  lub błędny wybór urządzenia."},
        {{"--fail", "hdrget:3", "--fail", "sid:2"}, "ZENTO", "1.00", 0, ""},  // six attempts in all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DeviceDescriptor d;
        d.className = L"zentoev";
        d.protocol = PROTO_KELVOR;
        d.expectedName = wxString::FromUTF8(c.expectedName);
        if (*c.acceptedVersion) d.acceptedVersions.Add(wxString::FromUTF8(c.acceptedVersion));
        TestMonitor monitor;
        const auto reader = ReadZento(c.options, monitor, &d);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(reader->GetErrorText(), wxString::FromUTF8(c.text));
    }
}

// A cancel in each phase ends the read with -4 promptly; what was read stays.
TEST_F(PrinterRead, CancelInEachPhase) {
    struct Case {
        std::vector<std::string> options;
        int cancelAtProgress;
        int cancelAfterPolls;
    };
    const Case cases[] = {
        {{"--no-answer", "hdrget:*"}, -1, 20},
        {{"--no-answer", "sid:*"}, -1, 20},
        {{"--delay", "2"}, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[0]);
        TestMonitor monitor;
        monitor.cancelAtProgress = c.cancelAtProgress;
        monitor.cancelAfterPolls = c.cancelAfterPolls;
        const auto reader = ReadZento(c.options, monitor);
        EXPECT_EQ(code, READER_CANCELLED);
        EXPECT_EQ(reader->GetErrorText(), wxString::FromUTF8("Przerwano na życzenie użytkownika."));
        if (c.cancelAtProgress > 0) {
            EXPECT_GE(reader->GetProgress(), c.cancelAtProgress);
            EXPECT_LT(reader->GetProgress(), 100);
            EXPECT_TRUE(SameBlock(*reader, 0, 0x8000));  // the first blocks were kept
        }
    }
}

// The link goes away in the middle: the library brings it back and the read
// ends with exactly the device's memory; a request that never gets an answer
// ends it with the time-out code once its attempts are used up.
TEST_F(PrinterRead, ClosedLinkAndTimeOuts) {
    TestMonitor monitor;
    const auto reader = ReadZento({"--close-after", "300"}, monitor);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ImageBytes(*reader), memory);

    const auto timedOut = ReadZento({"--no-answer", "!peekmem@768:*"}, monitor);
    EXPECT_EQ(code, KLV_E_TIMEOUT);
    EXPECT_EQ(timedOut->GetErrorText(), LibraryText(KLV_E_TIMEOUT));
}

// SOLVAR printers over a serial line: five retries per block, the error
// handling mode, the wrong answer size, the identity and a cancel.
TEST_F(PrinterRead, SolvarRetriesAndErrors) {
    ASSERT_TRUE(PtyPair::SocatAvailable()) << "socat is needed for the serial reads";
    struct Case {
        std::vector<std::string> options;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {{"--fail", "svcrdmem@256:5"}, 0, ""},
        {{"--fail", "svcrdmem@256:6:0x430003"}, -1,
         "Błąd odczytu danych: 4390915 (Adres spoza pamięci fiskalnej)"},
        {{"--no-answer", "svcrdmem@256:*"}, -1,
         "Błąd odczytu danych: -3 (Przekroczono czas oczekiwania na odpowiedź urządzenia)"},
        {{"--wrong-length", "svcrdmem@0:6"}, -1, "Błąd odczytu danych - błędny rozmiar rekordu: 510"},
        {{"--fail", "lbserm:1:-25"}, 0, ""},
        {{"--fail", "lbserm:1:0x430002"}, -1,
         "Błąd ustawienia sposobu obsługi błędów: LBSERM 4390914 (Błędne parametry zlecenia)"},
        {{"--fail", "lbserm:1:0x430002", "--service-mode", "1"}, 0, ""},
        {{"--name", "SOLVAR X"}, READER_LINK_LOST,
         "Błędny wybór urządzenia. Odczytano nazwę: 'SOLVAR X' oczekiwano: 'SOLVAR HD'"},
    };
    SerialLine line(dir);
    ASSERT_TRUE(line.Ready());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> args = {"--name", "SOLVAR HD"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ServedDevice served(Serve(args), &line);
        ASSERT_TRUE(served.Ready());
        DeviceDescriptor d = served.Descriptor("solvaro", PROTO_SOLVAR);
        d.expectedName = L"SOLVAR HD";
        DevSolvarO reader(d, 0);
        TestMonitor monitor;
        EXPECT_EQ(reader.ReadDevice(monitor, d), c.code);
        EXPECT_EQ(reader.GetErrorText(), wxString::FromUTF8(c.text));
        if (c.code == 0) {
            EXPECT_TRUE(ImageBytes(reader) == memory);
        }
    }
    // A cancel between blocks: -4, and the blocks read so far stay.
    ServedDevice served(Serve({"--delay", "1"}), &line);
    ASSERT_TRUE(served.Ready());
    const DeviceDescriptor d = served.Descriptor("solvaro", PROTO_SOLVAR);
    DevSolvarO reader(d, 0);
    TestMonitor monitor;
    monitor.cancelAtProgress = 10;
    EXPECT_EQ(reader.ReadDevice(monitor, d), READER_CANCELLED);
    EXPECT_EQ(reader.GetErrorText(), wxString::FromUTF8("Przerwano na życzenie użytkownika."));
    EXPECT_LT(reader.GetProgress(), 100);
    EXPECT_TRUE(SameBlock(reader, 0, 0x8000));
}

// A port that opens but where no device answers, or only noise does, is
// told apart from a port that cannot be opened at all.
TEST_F(PrinterRead, SolvarSilentOrGarbledDevice) {
    ASSERT_TRUE(PtyPair::SocatAvailable()) << "socat is needed for the serial reads";
    struct Case {
        const char* name;
        bool garble;
        const char* port;
        const char* text;
    };
    const Case cases[] = {
        {"silent", false, "COM6", "Urządzenie nie odpowiada"},
        {"garbled", true, "COM6", "Urządzenie nie odpowiada"},
        {"no such port", false, "COM7", "Port urządzenia niedostępny (nie można otworzyć)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerialLine line(dir);
        ASSERT_TRUE(line.Ready());
        ComMapping missing("COM7", dir.File("no-such-tty"));
        std::atomic<bool> done{false};
        std::thread noise([&] {
            if (!c.garble) return;
            const int fd = open(line.Device().c_str(), O_RDWR | O_NOCTTY);
            std::mt19937 random(7);
            while (fd >= 0 && !done) {
                char bytes[64];
                for (char& b : bytes) b = static_cast<char>(random());
                if (write(fd, bytes, sizeof bytes) < 0) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (fd >= 0) close(fd);
        });
        const DeviceDescriptor d = SerialDevice("solvaro", PROTO_SOLVAR, (std::string(c.port) + ",115200,8,N,1,N,").c_str());
        DevSolvarO reader(d, 0);
        TestMonitor monitor;
        EXPECT_NE(reader.ReadDevice(monitor, d), 0);
        done = true;
        noise.join();
        EXPECT_EQ(reader.GetErrorText(), wxString::FromUTF8(c.text));
        EXPECT_EQ(reader.GetUniqueNumber(), wxString());
    }
}
