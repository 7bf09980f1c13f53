// 128 KiB of printer memory through the request API from kelvor-emulator
// paced as a 115200-baud line, with 10 requests in flight and the readers'
// 20 ms pass; reports the time and how much of the line's capacity was used.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "frame.h"
#include "kelvcs.h"
#include "kelvor.h"

// Times a whole memory read through two client libraries that share the device and response calls
// but build their requests differently. RunRead writes an image file, starts the emulator on it,
// loads the library and times ReadAll, which keeps a window of requests filled through a callback
// supplied by each benchmark. The emulator must have announced its port before a device can be
// opened. The answer size is worked out separately by encoding a sample frame, so the line use is
// computed, not measured.
extern char** environ;

namespace {

constexpr unsigned kBaud = 115200;
constexpr size_t kImage = 128 * 1024;
constexpr size_t kInFlight = 10;

// Owns the child process for the length of one RunRead. The port stays empty if the pipe fails or
// the expected ready line does not arrive, and the caller must test it before connecting.
struct Emulator {
    pid_t pid = -1;
    std::string port;
    explicit Emulator(const std::string& image) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        const std::string baud = std::to_string(kBaud);
        std::vector<const char*> argv = {KELVOR_EMULATOR, "--listen", "127.0.0.1:0", "--image",
                                         image.c_str(), "--baud-limit", baud.c_str(), nullptr};
        posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its copy of the write end: otherwise a child that exits early
        // would not produce end of file, and the loop below would sit out its ten-second timeout.
        close(fds[1]);
        std::string line;
        char c;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
        close(fds[0]);
        if (line.rfind("ready ", 0) == 0) port = line.substr(line.rfind(':') + 1);
    }
    ~Emulator() {
        // The guard matters because kill with -1 signals every process the user may signal.
        // Waiting afterwards reaps the child, so no zombie is left.
        if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
    }
};

template <typename Fn>
Fn Resolve(void* lib, const char* name) {
    // dlsym returns null for a name the library does not export, and Fn must match the exported
    // signature because the cast checks nothing.
    return reinterpret_cast<Fn>(dlsym(lib, name));
}

// Bytes of one memory answer on the wire.
size_t AnswerBytes(klv::Value value) {
    // Encoding a complete frame makes the count include the framing around the value as well as
    // its text.
    klv::Frame f;
    f.type = klv::FrameType::Answer;
    f.values = {std::move(value)};
    std::vector<uint8_t> bytes;
    klv::EncodeFrame(f, bytes);
    return bytes.size();
}

// Runs one whole read; `post` creates and posts the request for an address,
// `done` checks a finished one. Returns false when a block failed.
template <typename Api, typename Post>
bool ReadAll(const Api& api, KLV_DEVICE device, size_t block, Post post) {
    std::map<KLV_REQUEST, uint32_t> inFlight;
    // The two counters use different units: next is a byte address, stored is a number of finished
    // blocks. The loop ends on stored, since posting the last address does not mean its answer has
    // come.
    size_t next = 0, stored = 0;
    while (stored < kImage / block) {
        while (inFlight.size() < kInFlight && next < kImage) {
            inFlight[post(static_cast<uint32_t>(next))] = static_cast<uint32_t>(next);
            next += block;
        }
        // Drains all responses that are ready until a null request; each erase frees a place in
        // the window for the next pass.
        while (KLV_REQUEST r = api.next(device)) {
            if (api.status(r) != KLV_OK) return false;
            inFlight.erase(r);
            api.destroy(r);
            ++stored;
        }
        // The window is refilled once per pass, so this sleep caps the speed: 2048 blocks of 64
        // bytes need at least 205 passes, or about 4.1 seconds, however fast the line is.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Calls that RunRead resolves with the same types for both libraries; creating and filling a
// request differs and is left to the callback.
struct Common {
    KelvorFn_KLV_GetNextResponse next;
    KelvorFn_KLV_GetRequestStatus status;
    KelvorFn_KLV_DestroyRequest destroy;
};

void RunRead(benchmark::State& state, const char* library, size_t block, size_t answerBytes,
             std::function<KLV_REQUEST(void*, KLV_DEVICE, uint32_t)> post) {
    const std::string image = "/tmp/kelvor-bench-image.bin";
    // The temporary stream closes at the end of this statement, so the image is completely written
    // before the emulator opens it.
    std::ofstream(image, std::ios::binary) << std::string(kImage, '\x5A');
    Emulator emu(image);
    void* lib = dlopen((std::string(KELVORRO_BIN_DIR) + "/" + library).c_str(), RTLD_NOW);
    if (emu.port.empty() || !lib) {
        state.SkipWithError("emulator or library missing");
        return;
    }
    auto create = Resolve<KelvorFn_KLV_CreateDeviceHandle>(lib, "KLV_CreateDeviceHandle");
    auto set = Resolve<KelvorFn_KLV_SetDeviceParam>(lib, "KLV_SetDeviceParam");
    auto open = Resolve<KelvorFn_KLV_OpenDevice>(lib, "KLV_OpenDevice");
    auto destroyHandle = Resolve<KelvorFn_KLV_DestroyDeviceHandle>(lib, "KLV_DestroyDeviceHandle");
    const Common api{Resolve<KelvorFn_KLV_GetNextResponse>(lib, "KLV_GetNextResponse"),
                     Resolve<KelvorFn_KLV_GetRequestStatus>(lib, "KLV_GetRequestStatus"),
                     Resolve<KelvorFn_KLV_DestroyRequest>(lib, "KLV_DestroyRequest")};
    double seconds = 0;
    for (auto _ : state) {
        KLV_HANDLE h = create(KLV_DEVICE_TCP);
        set(h, KLV_PARAM_HOST, "127.0.0.1");
        set(h, KLV_PARAM_PORT, emu.port.c_str());
        KLV_DEVICE d = open(h);
        // The clock starts after the open, so creating and opening the device is not counted.
        const auto start = std::chrono::steady_clock::now();
        const bool ok = d && ReadAll(api, d, block, [&](uint32_t a) { return post(lib, d, a); });
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The benchmarks are registered with manual time, so this value is what the library
        // reports as the iteration's time.
        state.SetIterationTime(seconds);
        destroyHandle(h);
        if (!ok) state.SkipWithError("a block failed");
    }
    // Counts answers only, not the requests sent the other way.
    const double wire = static_cast<double>(kImage / block * answerBytes);
    state.counters["seconds"] = seconds;
    state.counters["wire_bytes"] = wire;
    // A byte takes ten bits on the line, so 115200 baud carries 11520 bytes a second; 115200
    // answer bytes in 12.5 seconds would be 80 percent.
    state.counters["line_use_pct"] = 100.0 * wire / (seconds * kBaud / 10.0);
    unlink(image.c_str());
}

void BM_Kelvcs_Peekmem256(benchmark::State& state) {
    // The sample answer spends two characters on each of the 256 bytes, hence 512.
    RunRead(state, "libkelvcs.so", 256, AnswerBytes(klv::Value::Named("dt", std::string(512, '0'))),
                 [](void* lib, KLV_DEVICE d, uint32_t a) {
                     // The static pointers are looked up on the first call only, which keeps
                     // symbol lookup out of later requests.
                     static auto create = Resolve<KelvcsFn_KLV_CreateRequest>(lib, "KLV_CreateRequest");
                     static auto push = Resolve<KelvcsFn_KLV_PushRequestParam>(lib, "KLV_PushRequestParam");
                     static auto post = Resolve<KelvcsFn_KLV_PostRequest>(lib, "KLV_PostRequest");
                     KLV_REQUEST r = create(d, "!peekmem");
                     push(r, "id", "1");
                     push(r, "ln", "256");
                     push(r, "of", std::to_string(a).c_str());
                     post(r, 0);
                     return r;
                 });
}

void BM_Kelvor_Block64(benchmark::State& state) {
    // Three characters a byte less one, as for two-character groups with separators between them:
    // 191 for a block of 64.
    RunRead(state, "libkelvor.so", 64, AnswerBytes(klv::Value::Text('S', std::string(64 * 3 - 1, '0'))),
                 [](void* lib, KLV_DEVICE d, uint32_t a) {
                     static auto create = Resolve<KelvorFn_KLV_CreateRequest>(lib, "KLV_CreateRequest");
                     static auto byte = Resolve<KelvorFn_KLV_PushRequestParamByte>(lib, "KLV_PushRequestParamByte");
                     static auto word = Resolve<KelvorFn_KLV_PushRequestParamWord>(lib, "KLV_PushRequestParamWord");
                     static auto lng = Resolve<KelvorFn_KLV_PushRequestParamLong>(lib, "KLV_PushRequestParamLong");
                     static auto post = Resolve<KelvorFn_KLV_PostRequest>(lib, "KLV_PostRequest");
                     KLV_REQUEST r = create(d, 5000);
                     // These parameters carry no names, unlike those of the other library, so the
                     // order and width of the pushes identify them.
                     byte(r, 3);
                     lng(r, static_cast<int32_t>(a));
                     word(r, 64);
                     byte(r, 128);
                     byte(r, 3);
                     post(r, 0);
                     return r;
                 });
}

}  // namespace

// A single iteration is a whole paced transfer, so repeating it would only multiply the waiting.
BENCHMARK(BM_Kelvcs_Peekmem256)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Kelvor_Block64)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

