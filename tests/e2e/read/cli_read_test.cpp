// kelvorro-cli read as a process against kelvor-emulator: the saved file and
// what it prints, the overwrite and damaged-records options, Ctrl-C, and a
// driver library that is missing or incomplete.
#include "read_fixture.h"

#include "support/record_compare.h"

#include "devices/image_file.h"
#include "devices/record_file.h"

#include "support/record_list_builder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

struct CliRun {
    int exitCode = -1;
    std::string out, err;
};

// The program in the build's program folder (where the catalog is), or
// `program` elsewhere, started with `env` ("NAME=value" each) added.
pid_t StartCli(const TempDir& dir, std::vector<std::string> args, std::vector<std::string> env = {},
               const std::string& program = KELVORRO_BIN_DIR "/kelvorro-cli") {
    const std::string out = dir.File("cli.out"), err = dir.File("cli.err");
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(KELVORRO_BIN_DIR) != 0) _exit(127);
        for (std::string& e : env) putenv(e.data());
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>("read")};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for the program; past `killAfterMs` (when >= 0) it is killed and
// counts as hung (exit code -1).
CliRun FinishCli(const TempDir& dir, pid_t pid, int killAfterMs = -1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs);
    int status = 0;
    while (waitpid(pid, &status, killAfterMs < 0 ? 0 : WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    CliRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(dir.File("cli.out"));
    run.err = ReadText(dir.File("cli.err"));
    return run;
}

// `interruptAfterMs` >= 0 sends `signal` then.
CliRun RunCli(const TempDir& dir, std::vector<std::string> args, const std::string& env = "",
              int interruptAfterMs = -1, const std::string& program = KELVORRO_BIN_DIR "/kelvorro-cli",
              int signal = SIGINT) {
    const pid_t pid = StartCli(dir, std::move(args), env.empty() ? std::vector<std::string>{} : std::vector<std::string>{env},
                               program);
    if (interruptAfterMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(interruptAfterMs));
        kill(pid, signal);
    }
    return FinishCli(dir, pid);
}

// Files in `folder` whose names start with `prefix`.
size_t FilesStarting(const std::string& folder, const std::string& prefix) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        n += e.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}

bool HoldsSampleRecords(const std::string& file, const wxString& unique = kSampleCashUnique) {
    FiscalRecordList got;
    wxString loadedUnique, header;
    if (LoadRecordFile(wxString::FromUTF8(file), got, loadedUnique, header) != 0 || loadedUnique != unique) return false;
    return SameRecords(got, SampleCashRecords());
}

class CliRead : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SaveRecordFile(wxString::FromUTF8(dir.Path()), kSampleCashUnique, 0, SampleCashRecords(),
                                 wxString::FromUTF8(kSampleCashHeader), L"KapraEJ"),
                  0);
        records = dir.File(wxString(kSampleCashUnique).utf8_string() + ".fm");
        std::filesystem::create_directory(outDir);
    }
    std::unique_ptr<EmulatorProcess> Serve(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--records", records, "--model", "11"};
        args.insert(args.end(), extra.begin(), extra.end());
        auto emu = std::make_unique<EmulatorProcess>(args);
        EXPECT_TRUE(emu->Ready());
        return emu;
    }
    std::vector<std::string> Args(const EmulatorProcess& emu, std::vector<std::string> extra = {}) const {
        std::vector<std::string> args = {"--device", "KAPRA HS EJ 4.0x", "--tcp", "127.0.0.1:" + emu.Port(),
                                         "--out-dir", outDir};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    TempDir dir;
    std::string records;
    std::string outDir = dir.File("out");
};

}  // namespace

TEST_F(CliRead, SavesUnderTheUniqueNumberAndOverwritesOnlyWhenTold) {
    auto emu = Serve();
    const std::string saved = outDir + "/ABC 12345678.fm";
    CliRun run = RunCli(dir, Args(*emu));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "unique: ABC 12345678\nsaved: " + saved + "\n");
    EXPECT_TRUE(std::filesystem::exists(saved));

    WriteText(saved, "kept");
    run = RunCli(dir, Args(*emu));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Dane dla tego urządzenia są już zapisane"), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(saved), "kept");
    run = RunCli(dir, Args(*emu, {"--overwrite"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadText(saved), "kept");
}

// The folder is made or refused, and an existing file refused, before the
// memory is read; the refusal names what is wrong.
TEST_F(CliRead, ChecksTheFolderAndAnExistingFileBeforeReading) {
    const std::string nested = dir.File("new/inner");
    auto emu = Serve();
    CliRun run = RunCli(dir, {"--device", "KAPRA HS EJ 4.0x", "--tcp", "127.0.0.1:" + emu->Port(), "--out-dir", nested});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(nested + "/ABC 12345678.fm"));

    // Under a plain file no folder can be made; nothing listens on port 1, so
    // any device traffic would end with another message.
    WriteText(dir.File("plain"), "x");
    const std::string blocked = dir.File("plain/sub");
    run = RunCli(dir, {"--device", "KAPRA HS EJ 4.0x", "--tcp", "127.0.0.1:1", "--out-dir", blocked});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Nie można zapisać danych w folderze " + blocked + "\n");

    // Every record position fails: a read that got past the unique number
    // would end with that failure instead of the refusal.
    auto failing = Serve({"--fail", "405:*"});
    const std::string saved = outDir + "/ABC 12345678.fm";
    WriteText(saved, "kept");
    run = RunCli(dir, Args(*failing));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Dane dla tego urządzenia są już zapisane, czy nadpisać? (--overwrite)\n");
    EXPECT_EQ(ReadText(saved), "kept");
}

// A save that fails after the read (here the file appears meanwhile) keeps
// the data in a new folder under the temporary folder, whose path is printed.
TEST_F(CliRead, AFailedSaveKeepsTheReadInAFallbackFile) {
    auto emu = Serve({"--delay", "20"});
    const std::string saved = outDir + "/ABC 12345678.fm";
    TempDir temp;
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        WriteText(saved, "kept");
    });
    const CliRun run = RunCli(dir, Args(*emu), "TMPDIR=" + temp.Path());
    late.join();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(ReadText(saved), "kept");
    const std::string prefix = "saved: " + temp.Path() + "/kelvorro-odczyt-";
    ASSERT_EQ(run.out.find(prefix), run.out.find("saved: ")) << run.out;
    const std::string kept = run.out.substr(run.out.find("saved: ") + 7, run.out.size() - run.out.find("saved: ") - 8);
    EXPECT_NE(run.err.find("Odczytane dane zapisano w pliku " + kept), std::string::npos) << run.err;
    FiscalRecordList records;
    wxString unique, header;
    ASSERT_EQ(LoadRecordFile(wxString::FromUTF8(kept), records, unique, header), 0);
    EXPECT_EQ(records.size(), SampleCashRecords().size());
    EXPECT_EQ(unique, kSampleCashUnique);
}

TEST_F(CliRead, DamagedRecordsOnlyWithAcceptDamaged) {
    auto emu = Serve({"--damaged", "2"});
    CliRun run = RunCli(dir, Args(*emu));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("napotkano 1 uszkodzone/ych rekordów"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Błąd odczytu danych fiskalnych.\nPrzerwano na życzenie użytkownika.\n"),
              std::string::npos)
        << run.err;
    run = RunCli(dir, Args(*emu, {"--accept-damaged"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(CliRead, CtrlCCancelsTheRead) {
    auto emu = Serve({"--delay", "50"});
    const CliRun run = RunCli(dir, Args(*emu), "", 1000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Błąd odczytu danych fiskalnych.\nPrzerwano na życzenie użytkownika.\n");
}

// A read killed in the middle is continued by the next read, which says so;
// --fresh reads anew. Both save exactly the device's records and leave no
// partial file behind.
TEST_F(CliRead, AKilledReadIsContinuedByTheNextRead) {
    const std::string cli = KELVORRO_BIN_DIR "/kelvorro-cli";
    const std::string saved = outDir + "/ABC 12345678.fm";
    auto partials = [&] {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(outDir))
            n += e.path().filename().string().rfind(".kelvorro-przerwany-", 0) == 0;
        return n;
    };
    for (bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "--fresh" : "continued");
        std::filesystem::remove(saved);
        auto slow = Serve({"--delay", "50"});
        CliRun run = RunCli(dir, Args(*slow), "", 4000, cli, SIGKILL);
        EXPECT_EQ(run.exitCode, -1);
        ASSERT_EQ(partials(), 1u);
        auto emu = Serve();
        run = RunCli(dir, Args(*emu, fresh ? std::vector<std::string>{"--fresh"} : std::vector<std::string>{}));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("wznowiono odczyt: ") != std::string::npos, !fresh) << run.err;
        FiscalRecordList got;
        wxString unique, header;
        ASSERT_EQ(LoadRecordFile(wxString::FromUTF8(saved), got, unique, header), 0);
        EXPECT_TRUE(SameRecords(got, SampleCashRecords()));
        EXPECT_EQ(partials(), 0u);
    }
}

// A printer over a serial line named by its COM port.
TEST_F(CliRead, PrinterOverASerialLine) {
    ASSERT_TRUE(PtyPair::SocatAvailable()) << "socat is needed for the serial reads";
    PtyPair pty(dir);
    ASSERT_TRUE(pty.Ready());
    std::vector<uint8_t> memory = SampleMemory();
    memory.resize(0x100000, 0xFF);  // a ZENTO EJ 1.01 holds 1 MiB
    WriteBytes(dir.File("memory.bin"), memory);
    EmulatorProcess emu({"--serial", pty.Device(), "--speed", "115200", "--image", dir.File("memory.bin"),
                         "--model", "8"});
    ASSERT_TRUE(emu.Ready());
    const CliRun run = RunCli(dir, {"--class", "ZentoEJ", "--serial", "COM9,115200,8,N,1,N,", "--out-dir", outDir},
                              "KELVORRO_COM9=" + pty.Host());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind(std::string("unique: ") + kSampleUnique + "\n", 0), 0u) << run.out;
}

// A printer read killed in the middle is continued over the serial line; the
// saved image is the device's memory.
TEST_F(CliRead, AKilledPrinterReadIsContinued) {
    ASSERT_TRUE(PtyPair::SocatAvailable()) << "socat is needed for the serial reads";
    PtyPair pty(dir);
    ASSERT_TRUE(pty.Ready());
    std::vector<uint8_t> memory = SampleMemory();
    memory.resize(0x100000, 0xFF);
    WriteBytes(dir.File("memory.bin"), memory);
    const std::vector<std::string> args = {"--class", "ZentoEJ", "--serial", "COM9,115200,8,N,1,N,", "--out-dir", outDir};
    const std::string com = "KELVORRO_COM9=" + pty.Host();
    {
        EmulatorProcess slow({"--serial", pty.Device(), "--speed", "115200", "--image", dir.File("memory.bin"),
                              "--model", "8", "--delay", "20"});
        ASSERT_TRUE(slow.Ready());
        const CliRun run = RunCli(dir, args, com, 4000, KELVORRO_BIN_DIR "/kelvorro-cli", SIGKILL);
        EXPECT_EQ(run.exitCode, -1);
    }
    EmulatorProcess emu({"--serial", pty.Device(), "--speed", "115200", "--image", dir.File("memory.bin"),
                         "--model", "8"});
    ASSERT_TRUE(emu.Ready());
    const CliRun run = RunCli(dir, args, com);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("wznowiono odczyt: "), std::string::npos) << run.err;
    wxString header;
    FMBlob image;
    int plain = 0;
    ASSERT_EQ(LoadImage(wxString::FromUTF8(outDir + "/" + kSampleUnique + ".fm"), header, image, plain), 0);
    EXPECT_TRUE(std::vector<uint8_t>(image.data(), image.data() + image.size()) == memory);
}

// The library beside the program is missing, or lacks an entry point.
TEST_F(CliRead, MissingDriverLibraryEndsWithExitCodeOne) {
    const std::string program = dir.File("kelvorro-cli");
    std::filesystem::copy_file(KELVORRO_BIN_DIR "/kelvorro-cli", program);
    // The program reads the catalog beside itself.
    for (const char* name : {"devices.jz", "devices.sign", "caps.jz", "caps.sign"})
        std::filesystem::copy_file(std::string(KELVORRO_BIN_DIR "/") + name, dir.File(name));
    const std::string message =
        "Błąd krytyczny ładowania biblioteki libkelvor.so, aplikacja nie może kontynuować pracy\n";
    auto emu = Serve();
    CliRun run = RunCli(dir, Args(*emu), "", -1, program);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, message);
    // libkelvcs has no typed pushes or pops: found, but incomplete.
    std::filesystem::copy_file(KELVORRO_BIN_DIR "/libkelvcs.so", dir.File("libkelvor.so"));
    run = RunCli(dir, Args(*emu), "", -1, program);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, message);
}

// Ctrl-C or SIGTERM while a slow medium takes the data file: the save is
// finished first, then the program ends with 128 + the signal. Until the file
// is on disk the read's partial file stays; no temporary file is left.
TEST_F(CliRead, SignalDuringASlowSaveWaitsForTheDataFile) {
    const std::string saved = outDir + "/ABC 12345678.fm";
    const std::string mark = dir.File("saving");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        std::filesystem::remove(saved);
        std::filesystem::remove(mark);
        auto emu = Serve();
        const pid_t pid = StartCli(dir, Args(*emu),
                                   {"LD_PRELOAD=" SLOW_SAVE_LIBRARY, "KELVORRO_TEST_SAVE_MS=1500",
                                    "KELVORRO_TEST_SAVE_MARK=" + mark});
        for (int i = 0; i < 1500 && !std::filesystem::exists(mark); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(std::filesystem::exists(mark)) << "the save never started";
        EXPECT_EQ(FilesStarting(outDir, ".kelvorro-przerwany-"), 1u) << "the partial went before the data file";
        kill(pid, signal);
        const CliRun run = FinishCli(dir, pid, 60000);
        EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
        EXPECT_EQ(run.out, "unique: ABC 12345678\nsaved: " + saved + "\n");
        EXPECT_TRUE(HoldsSampleRecords(saved));
        EXPECT_EQ(FilesStarting(outDir, ".kelvorro-przerwany-"), 0u);
        EXPECT_EQ(FilesStarting(outDir, ".ABC"), 0u) << "a temporary file was left";
    }
}

// When neither the folder asked for nor the fallback folder takes the data
// file, the read is not lost: its partial file stays, no empty fallback
// folder or temporary file is left, and the next read continues it.
TEST_F(CliRead, ASaveFailingEverywhereKeepsThePartial) {
    TempDir temp;
    auto emu = Serve();
    const pid_t pid = StartCli(dir, Args(*emu), {"LD_PRELOAD=" SLOW_SAVE_LIBRARY, "KELVORRO_TEST_SAVE_FAILS=1",
                                                 "TMPDIR=" + temp.Path()});
    CliRun run = FinishCli(dir, pid, 60000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Błąd zapisu danych fiskalnych (kod: -3), dane dostępne tylko w trakcie tej sesji"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(FilesStarting(outDir, ".kelvorro-przerwany-"), 1u);
    EXPECT_EQ(FilesStarting(outDir, ".ABC"), 0u) << "a temporary file was left";
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path())) << "a fallback folder was left";

    run = RunCli(dir, Args(*emu));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("wznowiono odczyt: 100 %"), std::string::npos) << run.err;
    EXPECT_TRUE(HoldsSampleRecords(outDir + "/ABC 12345678.fm"));
    EXPECT_EQ(FilesStarting(outDir, ".kelvorro-przerwany-"), 0u);
}

// A unique number that is no safe file name: the data are saved under its
// safe form inside the folder (the file keeps the number as it is), the
// message says so, the existing-file check uses that name before the read,
// and nothing is left in the temporary folder.
TEST_F(CliRead, AnUnsafeUniqueNumberSavesUnderASafeName) {
    struct Case {
        std::string unique, file;
    };
    const Case cases[] = {
        {"a/b", "a_b"},
        {"../../escape", "_._.._escape"},
        {".hidden", "_hidden"},
        {"a\\b", "a_b"},
        {std::string(250, '7'), std::string(200, '7')},
    };
    TempDir temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unique.substr(0, 20));
        std::filesystem::remove_all(outDir);
        auto emu = Serve({"--unique", c.unique});
        const std::string saved = outDir + "/" + c.file + ".fm";
        CliRun run = RunCli(dir, Args(*emu), "TMPDIR=" + temp.Path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "unique: " + c.unique + "\nsaved: " + saved + "\n");
        EXPECT_NE(run.err.find("nie może być nazwą pliku; plik danych nosi nazwę " + c.file + ".fm"), std::string::npos)
            << run.err;
        EXPECT_TRUE(HoldsSampleRecords(saved, wxString::FromUTF8(c.unique)));
        EXPECT_TRUE(std::filesystem::is_empty(temp.Path()));
        EXPECT_EQ(FilesStarting(outDir, ".kelvorro-przerwany-"), 0u);

        // Every record position fails: only a check before the read gives the
        // refusal. A complete earlier read is a starting point, not an
        // obstacle, so the file there is made one that is not.
        WriteText(saved, "kept");
        auto failing = Serve({"--unique", c.unique, "--fail", "405:*"});
        run = RunCli(dir, Args(*failing));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "Dane dla tego urządzenia są już zapisane, czy nadpisać? (--overwrite)\n");
    }
}

// A FIFO where the partial file goes is refused at once, with the reason,
// and the read goes on afresh; it would otherwise wait in open() for ever.
TEST_F(CliRead, AFifoInThePartialsPlaceIsRefusedAtOnce) {
    auto emu = Serve();
    const std::string fifo = outDir + "/.kelvorro-przerwany-KapraEJ-ABC 12345678";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const CliRun run = FinishCli(dir, StartCli(dir, Args(*emu)), 30000);
    EXPECT_EQ(run.exitCode, 0) << "hung or failed: " << run.err;
    EXPECT_NE(run.err.find("Nie można odczytać pliku przerwanego odczytu " + fifo + " (to nie jest zwykły plik)"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(HoldsSampleRecords(outDir + "/ABC 12345678.fm"));
}
