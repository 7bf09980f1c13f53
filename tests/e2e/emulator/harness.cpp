/*
 * Runs the end-to-end tests' helper processes and loads the client libraries they call. Child
 * processes start through one spawn helper and are stopped and reaped by their owner's destructor,
 * so a test's scope bounds their lifetime. Constructors report no errors: a failed start shows
 * only in the state they leave behind. The library accessors load once per test process and give
 * null unless every listed entry point resolves.
 */
#include "harness.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "code_page.h"

extern char** environ;

namespace {

// Returns the child's pid, or -1 if it could not be started. A negative stdoutFd leaves the
// child's stdout as inherited. The pointers in args borrow from argv, which outlives the call.
pid_t Spawn(const std::vector<std::string>& argv, int stdoutFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Gives the child about 2 s (100 polls of 20 ms) to exit on SIGTERM before SIGKILL. Either way
// waitpid reaps it, so no zombie remains.
void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

// The library is never closed on success, because the pointers stored in api point into it.
template <typename Api>
const Api* Load(const char* file, Api& api, bool (*fill)(void*, Api&)) {
    void* lib = dlopen((std::string(KELVORRO_BIN_DIR) + "/" + file).c_str(), RTLD_NOW | RTLD_LOCAL);
    return lib && fill(lib, api) ? &api : nullptr;
}

bool FillKelvcs(void* lib, KelvcsApi& api) {
    bool ok = true;
// Once one lookup fails, the && chain skips the remaining ones and the whole table is rejected.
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

TempDir::TempDir() {
    char templ[] = "/tmp/kelvor-e2e-XXXXXX";
    if (mkdtemp(templ)) path = templ;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

EmulatorProcess::EmulatorProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> argv = {KELVOR_EMULATOR};
    argv.insert(argv.end(), args.begin(), args.end());
    pid = Spawn(argv, fds[1]);
    // With the parent's write end closed, read reports end of file when the child exits early,
    // instead of waiting out the deadline.
    close(fds[1]);
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        // The 100 ms timeout lets the loop recheck the 10 s deadline while the child is silent.
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        if (read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
        line.push_back(c);
    }
    close(fds[0]);
    if (line.rfind("ready ", 0) == 0) where = line.substr(6);
}

EmulatorProcess::~EmulatorProcess() { Stop(pid); }

bool PtyPair::SocatAvailable() { return system("command -v socat >/dev/null 2>&1") == 0; }

PtyPair::PtyPair(const TempDir& dir) : host(dir.File("host")), device(dir.File("device")) {
    pid = Spawn({"socat", "pty,raw,echo=0,link=" + host, "pty,raw,echo=0,link=" + device}, -1);
    struct stat st;
    for (int i = 0; i < 250 && pid > 0 && !ready; ++i) {
        // socat creates the links itself, so both must resolve before use; the wait ends after
        // about 5 s.
        ready = stat(host.c_str(), &st) == 0 && stat(device.c_str(), &st) == 0;
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PtyPair::~PtyPair() { Stop(pid); }

std::vector<uint8_t> PatternImage(size_t size) {
    std::vector<uint8_t> image(size);
    // The second term keeps 256-byte pages from repeating: byte 0 is 0, byte 256 is 13.
    for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 7 + (i >> 8) * 13);
    return image;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The separator goes only between bytes: 0A FF for {10, 255} with a space.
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
