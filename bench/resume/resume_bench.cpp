// An interrupted read continued: a 256 KiB printer memory (DevVixEJ) read
// through the emulator paced as a serial line, stopped at 80 % and then
// continued, against a full read of the same memory. Counters: the seconds
// and device bytes of the full read and of the continued part, and their
// ratios in percent. The speed is the benchmark's argument.
#include "support/emulator_harness.h"
#include "wire_counter.h"

#include "devices/driver_library.h"
#include "devices/printer_devices.h"

#include "support/fm_image_builder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Cancels once the progress reaches stopAt (never with -1); continues any
// interrupted read it is asked about.
class StopAt : public ReadMonitor {
public:
    explicit StopAt(int stopAt) : stopAt(stopAt) {}
    void Follow(ReadWatch& watch) override {
        while (watch.Running()) {
            if (stopAt >= 0 && watch.Progress() >= stopAt) watch.RequestCancel();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool Confirm(const wxString&) override { return true; }

private:
    int stopAt;
};

struct Run {
    int code = -1;
    double seconds = 0;
    uint64_t deviceBytes = 0;
};

Run Read(const EmulatorProcess& emu, const std::string& parts, int stopAt) {
    WireCounter wire(emu.Port());
    DeviceDescriptor d;
    d.className = L"vixej";
    d.flags = FLAG_FM_256K;
    d.connection = L"TCP/IP";
    d.connectionParams = wxString::FromUTF8("127.0.0.1:" + wire.Port());
    DevVixEJ reader(d, 0);
    reader.SetResume(wxString::FromUTF8(parts), BaseDevice::ResumeMode::Ask);
    StopAt monitor(stopAt);
    const auto start = Clock::now();
    Run run;
    run.code = reader.ReadDevice(monitor, d);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.deviceBytes = wire.DeviceBytes() + wire.HostBytes();
    return run;
}

void BM_ResumeAt80Percent256K(benchmark::State& state) {
    SetDriverLibraryFolder(wxString::FromUTF8(KELVORRO_BIN_DIR));
    TempDir dir, parts;
    FmImageBuilder b(0x40000, 0);
    b.UniqueSlot(0, "NUBEN00000256");
    for (uint16_t n = 1; n <= 20; ++n) b.Daily(FmSeconds(2024, 1, n), n, DailyReportRecord());
    WriteBytes(dir.File("memory.bin"), b.bytes());
    EmulatorProcess emu({"--listen", "127.0.0.1:0", "--image", dir.File("memory.bin"), "--model", "9",
                         "--baud-limit", std::to_string(state.range(0))});
    for (auto _ : state) {
        const Run full = Read(emu, parts.Path() + "/none", -1);
        const Run stopped = Read(emu, parts.Path(), 80);
        const Run rest = Read(emu, parts.Path(), -1);
        if (full.code != 0 || stopped.code == 0 || rest.code != 0) state.SkipWithError("a read failed");
        state.SetIterationTime(full.seconds + stopped.seconds + rest.seconds);
        state.counters["full_s"] = full.seconds;
        state.counters["full_bytes"] = static_cast<double>(full.deviceBytes);
        state.counters["resumed_s"] = rest.seconds;
        state.counters["resumed_bytes"] = static_cast<double>(rest.deviceBytes);
        state.counters["time_pct"] = 100.0 * rest.seconds / full.seconds;
        state.counters["bytes_pct"] = 100.0 * static_cast<double>(rest.deviceBytes) / static_cast<double>(full.deviceBytes);
    }
}

}  // namespace

BENCHMARK(BM_ResumeAt80Percent256K)->Arg(115200)->Arg(9600)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
