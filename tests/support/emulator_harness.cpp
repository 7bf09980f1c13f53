/*
 * Gives device tests a running emulator and the driver libraries' function tables. EmulatorProcess
 * starts the child with its output on a pipe and blocks until the first line, the end of output or
 * a ten-second deadline; only a line starting with "ready " makes it Ready. The libraries are
 * opened on first use and kept for the whole run.
 */
#include "emulator_harness.h"

#include "support/child_process.h"

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "code_page.h"

namespace {

template <typename Api>
const Api* Load(const char* file, Api& api, bool (*fill)(void*, Api&)) {
    // RTLD_NOW makes a library with unresolved functions fail here and not at a later call. The
    // handle is never closed, so the looked-up pointers stay valid.
    void* lib = dlopen((std::string(KELVORRO_BIN_DIR) + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    return lib && fill(lib, api) ? &api : nullptr;
}

bool FillKelvcs(void* lib, KelvcsApi& api) {
    bool ok = true;
// Expands once per entry point; after the first missing symbol ok stays false and the remaining
// lookups are skipped.
#define KELVCS_LOOKUP(ret, name, params) \
    ok = ok && (api.name = reinterpret_cast<KelvcsFn_##name>(dlsym(lib, #name))) != nullptr;
    KELVCS_ENTRY_POINTS(KELVCS_LOOKUP)
#undef KELVCS_LOOKUP
    return ok;
}

bool FillKelvor(void* lib, KelvorApi& api) {
    bool ok = true;
#define KELVOR_LOOKUP(ret, name, params) \
    ok = ok && (api.name = reinterpret_cast<KelvorFn_##name>(dlsym(lib, #name))) != nullptr;
    KELVOR_ENTRY_POINTS(KELVOR_LOOKUP)
#undef KELVOR_LOOKUP
    return ok;
}

bool FillSolvar(void* lib, SolvarApi& api) {
    bool ok = true;
#define SOLVAR_LOOKUP(ret, name, params) \
    ok = ok && (api.name = reinterpret_cast<SolvarFn_##name>(dlsym(lib, #name))) != nullptr;
    SOLVAR_ENTRY_POINTS(SOLVAR_LOOKUP)
#undef SOLVAR_LOOKUP
    return ok;
}

}  // namespace

EmulatorProcess::EmulatorProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> argv = {KELVOR_EMULATOR};
    argv.insert(argv.end(), args.begin(), args.end());
    pid = SpawnChild(argv, fds[1]);
    // With the parent's write end closed, a child that exits early ends the stream and read
    // returns 0; otherwise the loop would wait out the deadline.
    close(fds[1]);
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // A timeout or an interrupted poll goes back to check the deadline.
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        if (read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
        line.push_back(c);
    }
    close(fds[0]);
    if (line.rfind("ready ", 0) == 0) where = line.substr(6);
}

EmulatorProcess::~EmulatorProcess() { StopChild(pid); }

std::vector<uint8_t> PatternImage(size_t size) {
    std::vector<uint8_t> image(size);
    // i * 7 alone repeats every 256 bytes; the second term shifts each block by 13, so byte 0 is 0
    // and byte 256 is 13. The whole pattern repeats after 64 KB.
    for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 7 + (i >> 8) * 13);
    return image;
}

std::string Hex(const uint8_t* data, size_t size, const char* separator) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (size_t i = 0; i < size; ++i) {
        if (i > 0) s += separator;
        s.push_back(digits[data[i] >> 4]);
        s.push_back(digits[data[i] & 15]);
    }
    return s;
}

std::string Utf8ToCp1250(const std::string& utf8) { return klv::Utf8ToCp1250(utf8); }

const KelvcsApi* Kelvcs() {
    static KelvcsApi api;
    // Initialised once, so a failed load is remembered as null and not tried again.
    static const KelvcsApi* loaded = Load("libkelvcs.so", api, FillKelvcs);
    return loaded;
}

const KelvorApi* Kelvor() {
    static KelvorApi api;
    static const KelvorApi* loaded = Load("libkelvor.so", api, FillKelvor);
    return loaded;
}

const SolvarApi* Solvar() {
    static SolvarApi api;
    static const SolvarApi* loaded = Load("libSolvarServiceLibrary.so", api, FillSolvar);
    return loaded;
}
