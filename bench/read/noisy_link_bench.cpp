// Reads through a noisy or lossy link against the same read on a clean one,
// the emulator paced as a 115200-baud line: DevZentoEV over TCP (many
// requests in flight) and DevSolvarO over a socat pty (one call at a time),
// each clean, with --noise 500 and with --drop-every 7. A whole 512 KiB read
// takes minutes at this rate, so each run reads the first 10 % of the memory
// (52 KiB, 205 blocks of 256 bytes) and stops; "seconds" is the time to get
// there, "x_clean" that time over the clean run's.
#include "devices/driver_library.h"
#include "devices/printer_devices.h"

#include "support/emulator_harness.h"
#include "support/fm_image_builder.h"

#include <benchmark/benchmark.h>

#include <wx/utils.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTargetPercent = 10;

// Cancels the read once it holds kTargetPercent of the memory.
class ProgressMonitor : public ReadMonitor {
public:
    void Follow(ReadWatch& watch) override {
        const auto start = Clock::now();
        while (watch.Running()) {
            if (!reached && watch.Progress() >= kTargetPercent) {
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
                reached = true;
                watch.RequestCancel();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    bool Confirm(const wxString&) override { return false; }

    bool reached = false;
    double seconds = 0;
};

std::map<std::string, double>& CleanSeconds() {
    static std::map<std::string, double> clean;
    return clean;
}

void NoisyRead(benchmark::State& state, bool solvar, const std::vector<std::string>& faults) {
    SetDriverLibraryFolder(wxString::FromUTF8(KELVORRO_BIN_DIR));
    TempDir dir;
    FmImageBuilder b(0x80000, 0);
    b.UniqueSlot(0, "NUBEN00000001");
    WriteBytes(dir.File("memory.bin"), b.bytes());
    std::unique_ptr<PtyPair> pty;
    std::vector<std::string> args = {"--image", dir.File("memory.bin"), "--baud-limit", "115200"};
    if (solvar) {
        pty = std::make_unique<PtyPair>(dir);
        if (!pty->Ready()) {
            state.SkipWithError("socat is needed");
            return;
        }
        args.insert(args.end(), {"--serial", pty->Device(), "--speed", "115200"});
        wxSetEnv(wxS("KELVORRO_COM6"), wxString::FromUTF8(pty->Host()));
    } else {
        args.insert(args.end(), {"--listen", "127.0.0.1:0"});
    }
    args.insert(args.end(), faults.begin(), faults.end());
    EmulatorProcess emu(args);
    const std::string kind = solvar ? "solvar" : "zento";
    for (auto _ : state) {
        DeviceDescriptor d;
        d.connection = solvar ? L"RS232" : L"TCP/IP";
        d.connectionParams = wxString::FromUTF8(solvar ? "COM6,115200,8,N,1,N," : "127.0.0.1:" + emu.Port());
        std::unique_ptr<PrinterDevice> reader;
        if (solvar) {
            reader = std::make_unique<DevSolvarO>(d, 0);
        } else {
            reader = std::make_unique<DevZentoEV>(d, 0);
        }
        ProgressMonitor monitor;
        reader->ReadDevice(monitor, d);
        if (!monitor.reached) {
            state.SkipWithError(("the read failed: " + reader->GetErrorText().utf8_string()).c_str());
            break;
        }
        state.SetIterationTime(monitor.seconds);
        state.counters["seconds"] = monitor.seconds;
        if (faults.empty()) CleanSeconds()[kind] = monitor.seconds;
        const auto clean = CleanSeconds().find(kind);
        if (!faults.empty() && clean != CleanSeconds().end())
            state.counters["x_clean"] = monitor.seconds / clean->second;
    }
    wxUnsetEnv(wxS("KELVORRO_COM6"));
}

void BM_ZentoTcp52K_Clean(benchmark::State& s) { NoisyRead(s, false, {}); }
void BM_ZentoTcp52K_Noise500(benchmark::State& s) { NoisyRead(s, false, {"--noise", "500", "--seed", "7"}); }
void BM_ZentoTcp52K_DropEvery7(benchmark::State& s) { NoisyRead(s, false, {"--drop-every", "7"}); }
void BM_SolvarPty52K_Clean(benchmark::State& s) { NoisyRead(s, true, {}); }
void BM_SolvarPty52K_Noise500(benchmark::State& s) { NoisyRead(s, true, {"--noise", "500", "--seed", "7"}); }
void BM_SolvarPty52K_DropEvery7(benchmark::State& s) { NoisyRead(s, true, {"--drop-every", "7"}); }

}  // namespace

// The clean runs come first: the others are measured against them.
BENCHMARK(BM_ZentoTcp52K_Clean)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ZentoTcp52K_Noise500)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ZentoTcp52K_DropEvery7)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SolvarPty52K_Clean)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SolvarPty52K_Noise500)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SolvarPty52K_DropEvery7)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
