// A read that starts from an earlier complete read against a full read of
// the same grown device, through the emulator paced as a serial line: a
// 1 MiB printer memory (DevZentoEV) with 1000 daily reports grown by 30, and
// a cash register (1841 positions) with 1780 records grown by 30. The
// earlier data file is written into the data folder as a read saves it.
// Counters: seconds and bytes on the line (both ways) of the second read and
// of a full read, and their ratios in percent. The emulated line speed is
// the argument.
#include "support/emulator_harness.h"
#include "wire_counter.h"

#include "devices/dev_kapra.h"
#include "devices/driver_library.h"
#include "devices/image_file.h"
#include "devices/printer_devices.h"
#include "devices/record_file.h"

#include "support/device_growth.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kUnique = "ZEN00100000";
const wchar_t* const kCashUnique = L"ABC 12345678";

class Waiter : public ReadMonitor {
public:
    void Follow(ReadWatch& watch) override {
        while (watch.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    bool Confirm(const wxString&) override { return true; }
};

struct Run {
    int code = -1;
    bool incremental = false;
    double seconds = 0;
    uint64_t bytes = 0;
};

Run Read(const EmulatorProcess& emu, const std::string& folder, bool printer, bool full) {
    WireCounter wire(emu.Port());
    DeviceDescriptor d;
    d.className = printer ? L"zentoev" : L"Kapra";
    d.protocol = printer ? PROTO_KELVOR : PROTO_CASH;
    d.flags = printer ? static_cast<uint32_t>(FLAG_FM_1MEG) : 0u;
    d.connection = L"TCP/IP";
    d.connectionParams = wxString::FromUTF8("127.0.0.1:" + wire.Port());
    std::unique_ptr<BaseDevice> reader;
    if (printer) {
        reader = std::make_unique<DevZentoEV>(d, 0);
    } else {
        reader = std::make_unique<DevKapra>(d, 0);
    }
    reader->SetResume(wxString::FromUTF8(folder), BaseDevice::ResumeMode::Never);
    reader->SetFullRead(full);
    Waiter monitor;
    const auto start = Clock::now();
    Run run;
    run.code = reader->ReadDevice(monitor, d);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.bytes = wire.DeviceBytes() + wire.HostBytes();
    run.incremental = reader->ReadIncrementally();
    return run;
}

void Report(benchmark::State& state, const Run& incremental, const Run& full) {
    if (incremental.code != 0 || full.code != 0 || !incremental.incremental || full.incremental)
        state.SkipWithError("a read failed or did not read as asked");
    state.SetIterationTime(incremental.seconds + full.seconds);
    state.counters["second_s"] = incremental.seconds;
    state.counters["second_bytes"] = static_cast<double>(incremental.bytes);
    state.counters["full_s"] = full.seconds;
    state.counters["full_bytes"] = static_cast<double>(full.bytes);
    state.counters["time_pct"] = 100.0 * incremental.seconds / full.seconds;
    state.counters["bytes_pct"] =
        100.0 * static_cast<double>(incremental.bytes) / static_cast<double>(full.bytes);
}

void BM_PrinterGrownBy30(benchmark::State& state) {
    SetDriverLibraryFolder(wxString::FromUTF8(KELVORRO_BIN_DIR));
    TempDir dir, data;
    const std::vector<uint8_t> earlier =
        GrowingPrinterMemory(0x100000, FLAG_FM_1MEG, kUnique, {1000, 0, false, 0, 0});
    const std::vector<uint8_t> grown =
        GrowingPrinterMemory(0x100000, FLAG_FM_1MEG, kUnique, {1000, 30, false, 0, 0});
    FMBlob blob;
    blob.Allocate(earlier.size());
    std::copy(earlier.begin(), earlier.end(), blob.data());
    WriteBytes(dir.File("memory.bin"), grown);
    EmulatorProcess emu({"--listen", "127.0.0.1:0", "--image", dir.File("memory.bin"),
                         "--baud-limit", std::to_string(state.range(0))});
    for (auto _ : state) {
        SaveImage(wxString::FromUTF8(data.Path()), wxString::FromUTF8(kUnique), 1, blob, L"",
                  L"zentoev");
        const Run second = Read(emu, data.Path(), true, false);
        const Run full = Read(emu, data.Path(), true, true);
        Report(state, second, full);
    }
}

void BM_CashRegisterGrownBy30(benchmark::State& state) {
    SetDriverLibraryFolder(wxString::FromUTF8(KELVORRO_BIN_DIR));
    TempDir dir, data;
    const FiscalRecordList earlier = GrowingCashRecords({1780, 0, false, 0, 0});
    const FiscalRecordList grown = GrowingCashRecords({1780, 30, false, 0, 0});
    SaveRecordFile(wxString::FromUTF8(dir.Path()), kCashUnique, 1, grown, L"", L"Kapra");
    EmulatorProcess emu({"--listen", "127.0.0.1:0", "--records", dir.File("ABC 12345678.fm"),
                         "--baud-limit", std::to_string(state.range(0))});
    for (auto _ : state) {
        SaveRecordFile(wxString::FromUTF8(data.Path()), kCashUnique, 1, earlier, L"", L"Kapra");
        const Run second = Read(emu, data.Path(), false, false);
        const Run full = Read(emu, data.Path(), false, true);
        Report(state, second, full);
    }
}

}  // namespace

// A full 1 MiB read at 9600 baud takes over half an hour: the printer runs at
// 115200 and 9600-baud times follow from the bytes (10 bits a byte).
BENCHMARK(BM_PrinterGrownBy30)
    ->Arg(115200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_CashRegisterGrownBy30)
    ->Arg(9600)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
