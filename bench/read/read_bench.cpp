// Whole device reads through the readers against kelvor-emulator paced as a
// serial line: the time of a read and the line use (bytes the device sent
// divided by what the line could carry in that time, 10 bits a byte).
//  - a 512 KiB printer memory at 115200 baud (DevZentoEV), clean and with
//    damaged frames, lost frames and two dropped connections,
//  - the first 60 seconds of the same read at 9600 baud, then cancelled,
//  - 1841 cash-register positions at 115200 baud (DevKapra).
#include "wire_counter.h"

#include "devices/dev_kapra.h"
#include "devices/driver_library.h"
#include "devices/printer_devices.h"
#include "devices/record_file.h"

#include "support/fm_image_builder.h"
#include "support/record_list_builder.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

// POSIX leaves this declaration to the program. The array goes to posix_spawn so that the emulator
// inherits the environment of the benchmark.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the emulator as a child process for as long as the object lives. The constructor blocks
// until the child prints its first line and takes the port from it; port stays empty if no such
// line arrives, and pid stays -1 if the pipe cannot be made.
struct Emulator {
    pid_t pid = -1;
    std::string port;
    explicit Emulator(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        args.insert(args.begin(), KELVOR_EMULATOR);
        std::vector<char*> argv;
        // The pointers refer to the strings inside args, so the program name has to be inserted
        // before this loop: a later insert could move the strings and leave argv dangling.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end must go, or read would never report end of file when
        // the child exits without printing a line.
        close(fds[1]);
        std::string line;
        char c;
        // The 10 s timeout in the loop below applies to each byte, not to the whole line. A
        // newline, end of file or a timeout ends the loop.
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
        close(fds[0]);
        if (line.rfind("ready ", 0) == 0) port = line.substr(line.rfind(':') + 1);
    }
    ~Emulator() {
        // The pid test matters because kill with -1 would signal every process the user may
        // signal. waitpid then reaps the child, so no zombie is left behind.
        if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
    }
};

// Follows a read; cancels it once `limit` has passed and notes the device
// bytes seen by then.
class TimedMonitor : public ReadMonitor {
public:
    // `wire` may be null when no bytes are counted.
    TimedMonitor(const WireCounter* wire, std::chrono::seconds limit) : wire(wire), limit(limit) {}
    // Polls every 10 ms until the read has really ended. A cancel only requests the end, so the
    // loop goes on after it and seconds also covers the time the reader takes to stop.
    void Follow(ReadWatch& watch) override {
        start = Clock::now();
        while (watch.Running()) {
            if (!cancelled && Clock::now() - start >= limit) {
                // The count is taken before the cancel request, so bytes that arrive while the
                // reader winds down are left out of bytesAtLimit.
                bytesAtLimit = wire ? wire->DeviceBytes() : 0;
                cancelled = true;
                watch.RequestCancel();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    bool Confirm(const wxString&) override { return true; }

    // Not owned. Callers declare the counter before the monitor, so it outlives it.
    const WireCounter* wire;
    std::chrono::seconds limit;
    Clock::time_point start;
    bool cancelled = false;
    uint64_t bytesAtLimit = 0;
    double seconds = 0;
};

void Report(benchmark::State& state, double seconds, uint64_t deviceBytes, unsigned baud) {
    state.counters["seconds"] = seconds;
    state.counters["device_bytes"] = static_cast<double>(deviceBytes);
    // A byte takes 10 bits on the line, so 115200 baud carries 11520 bytes a second. 103680 bytes
    // in 10 s are 90 % of the 115200 that would fit. seconds must not be zero.
    state.counters["line_use_pct"] = 100.0 * static_cast<double>(deviceBytes) / (seconds * baud / 10.0);
}

const char* kImagePath = "/tmp/kelvor-bench-read.bin";
const char* kRecordFolder = "/tmp/kelvor-bench-records";

void WriteImage() {
    FmImageBuilder b(0x80000, 0);
    b.UniqueSlot(0, "NUBEN00000001");
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // file is complete before an emulator is started on it.
    std::ofstream(kImagePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.bytes().data()), static_cast<std::streamsize>(b.bytes().size()));
}

void PrinterRead(benchmark::State& state, unsigned baud, std::chrono::seconds limit) {
    SetDriverLibraryFolder(wxString::FromUTF8(KELVORRO_BIN_DIR));
    WriteImage();
    // Started outside the loop, after the image is written. Port 0 asks the system for a free
    // port, which emu.port then holds.
    Emulator emu({"--listen", "127.0.0.1:0", "--image", kImagePath, "--baud-limit", std::to_string(baud)});
    for (auto _ : state) {
        // Each pass needs its own relay, since one WireCounter serves a single connection and its
        // counts start at zero.
        WireCounter wire(emu.port);
        DeviceDescriptor d;
        d.connection = L"TCP/IP";
        d.connectionParams = wxString::FromUTF8("127.0.0.1:" + wire.Port());
        DevZentoEV reader(d, 0);
        TimedMonitor monitor(&wire, limit);
        const int code = reader.ReadDevice(monitor, d);
        state.SetIterationTime(monitor.seconds);
        if (monitor.cancelled) {
            // bytesAtLimit belongs to the moment the limit passed, so it is divided by the limit
            // and not by monitor.seconds, which also includes the winding down. The return code is
            // not checked here because the read was ended on purpose.
            Report(state, static_cast<double>(limit.count()), monitor.bytesAtLimit, baud);
            state.counters["progress_pct"] = reader.GetProgress();
        } else {
            if (code != 0) state.SkipWithError("the read failed");
            Report(state, monitor.seconds, wire.DeviceBytes(), baud);
        }
    }
    unlink(kImagePath);
}

void BM_PrinterRead512K_115200(benchmark::State& state) {
    // The memory alone needs 524288 / 11520, about 46 s, of line time. The hour is a backstop, and
    // reaching it would report a cancelled read.
    PrinterRead(state, 115200, std::chrono::seconds(3600));
}

// The same read through a faulty link, straight to the emulator (the relay
// takes one connection only); compare its time with the clean read's.
void PrinterReadWithFaults(benchmark::State& state, std::vector<std::string> faults) {
    SetDriverLibraryFolder(wxString::FromUTF8(KELVORRO_BIN_DIR));
    WriteImage();
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--image", kImagePath, "--baud-limit", "115200"};
    args.insert(args.end(), faults.begin(), faults.end());
    Emulator emu(args);
    std::ifstream in(kImagePath, std::ios::binary);
    // The file is read back as the reference for the comparison below. The extra parentheses
    // around the first iterator keep the line from being parsed as a function declaration.
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        DeviceDescriptor d;
        d.connection = L"TCP/IP";
        d.connectionParams = wxString::FromUTF8("127.0.0.1:" + emu.port);
        DevZentoEV reader(d, 0);
        TimedMonitor monitor(nullptr, std::chrono::seconds(3600));
        const int code = reader.ReadDevice(monitor, d);
        state.SetIterationTime(monitor.seconds);
        state.counters["seconds"] = monitor.seconds;
        const FMBlob& got = reader.Image();
        // The sizes are compared first because std::equal gets no end for the second range and
        // would run past a shorter result. Comparing the bytes also catches a read that returns 0
        // but holds wrong data.
        if (code != 0 || got.size() != image.size() || !std::equal(image.begin(), image.end(), got.data()))
            state.SkipWithError("the read failed or differs from the device");
    }
    unlink(kImagePath);
}

void BM_PrinterRead512K_115200_CorruptEvery7(benchmark::State& state) {
    PrinterReadWithFaults(state, {"--corrupt-every", "7"});
}

void BM_PrinterRead512K_115200_DropEvery50(benchmark::State& state) {
    PrinterReadWithFaults(state, {"--drop-every", "50"});
}

// About 2050 requests: the link drops after 700 and after 1400.
void BM_PrinterRead512K_115200_TwoDisconnects(benchmark::State& state) {
    PrinterReadWithFaults(state, {"--close-after", "700"});
}

void BM_PrinterRead_9600_First60s(benchmark::State& state) {
    // At 960 bytes a second the whole memory would need at least 546 s, so the limit always comes
    // first and PrinterRead reports through its cancelled branch.
    PrinterRead(state, 9600, std::chrono::seconds(60));
}

// Every one of the 1841 positions holds a record.
void BM_CashRegisterRead1841_115200(benchmark::State& state) {
    SetDriverLibraryFolder(wxString::FromUTF8(KELVORRO_BIN_DIR));
    RecordListBuilder b;
    // The loop below counts the records already added here, so it fills the list up to 1841 in
    // total. The check after the read expects exactly that number.
    b.At(2020, 1, 1).Fiscalisation(L"1234567890").VatRates({2300, 800, 500, 0});
    while (b.Records().size() < 1841) b.DailyA("12345", 3);
    mkdir(kRecordFolder, 0700);
    SaveRecordFile(wxString::FromUTF8(kRecordFolder), L"BENCH 1", 1, b.Records(), wxString(), L"Kapra");
    // The name has to match the "BENCH 1" label given to SaveRecordFile, as do the two unlink
    // calls at the end.
    const std::string file = std::string(kRecordFolder) + "/BENCH 1.fm";
    Emulator emu({"--listen", "127.0.0.1:0", "--records", file, "--baud-limit", "115200"});
    for (auto _ : state) {
        WireCounter wire(emu.port);
        DeviceDescriptor d;
        d.connection = L"TCP/IP";
        d.connectionParams = wxString::FromUTF8("127.0.0.1:" + wire.Port());
        DevKapra reader(d, 0);
        TimedMonitor monitor(&wire, std::chrono::seconds(3600));
        if (reader.ReadDevice(monitor, d) != 0 || reader.Records().size() != 1841)
            state.SkipWithError("the read failed");
        state.SetIterationTime(monitor.seconds);
        Report(state, monitor.seconds, wire.DeviceBytes(), 115200);
    }
    unlink(file.c_str());
    unlink((std::string(kRecordFolder) + "/BENCH 1.hdr").c_str());
    // rmdir removes only an empty folder, so both files have to be deleted before it.
    rmdir(kRecordFolder);
}

}  // namespace

// With manual time the result is the value given to SetIterationTime, which leaves out the setup
// of the relay and reader. One iteration is fixed because a single read already takes so long.
BENCHMARK(BM_PrinterRead512K_115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PrinterRead512K_115200_CorruptEvery7)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PrinterRead512K_115200_DropEvery50)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PrinterRead512K_115200_TwoDisconnects)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PrinterRead_9600_First60s)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CashRegisterRead1841_115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
