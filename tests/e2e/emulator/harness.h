#pragma once
// What the end-to-end tests of the driver libraries need: the emulator as a
// child process, a pty pair made by socat, a temporary folder, fixture files
// and the libraries loaded by name as the program loads them.
#include <sys/types.h>

#include <string>
#include <vector>

#include "kelvcs.h"
#include "kelvor.h"
#include "solvar_service.h"

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

// kelvor-emulator with the given arguments; waits for its "ready" line.
class EmulatorProcess {
public:
    explicit EmulatorProcess(const std::vector<std::string>& args);
    ~EmulatorProcess();
    bool Ready() const { return !where.empty(); }
    // "HOST:PORT" or the serial path from the ready line.
    const std::string& Where() const { return where; }
    std::string Port() const { return where.substr(where.rfind(':') + 1); }

private:
    pid_t pid = -1;
    std::string where;
};

// Two linked ptys: `Host()` for the library, `Device()` for the emulator.
class PtyPair {
public:
    explicit PtyPair(const TempDir& dir);
    ~PtyPair();
    static bool SocatAvailable();
    bool Ready() const { return ready; }
    std::string Host() const { return host; }
    std::string Device() const { return device; }

private:
    pid_t pid = -1;
    bool ready = false;
    std::string host, device;
};

// A pattern that differs from block to block, so a block from the wrong
// address shows.
std::vector<uint8_t> PatternImage(size_t size);
void WriteFile(const std::string& path, const std::string& bytes);
std::string Hex(const uint8_t* data, size_t size, const char* separator = "");
std::string Utf8ToCp1250(const std::string& utf8);

struct KelvcsApi {
#define KELVCS_MEMBER(ret, name, params) KelvcsFn_##name name = nullptr;
    KELVCS_ENTRY_POINTS(KELVCS_MEMBER)
#undef KELVCS_MEMBER
};
struct KelvorApi {
#define KELVOR_MEMBER(ret, name, params) KelvorFn_##name name = nullptr;
    KELVOR_ENTRY_POINTS(KELVOR_MEMBER)
#undef KELVOR_MEMBER
};
struct SolvarApi {
#define SOLVAR_MEMBER(ret, name, params) SolvarFn_##name name = nullptr;
    SOLVAR_ENTRY_POINTS(SOLVAR_MEMBER)
#undef SOLVAR_MEMBER
};

// Loaded from the program folder by file name, every entry point resolved;
// null when the library or any entry point is missing.
const KelvcsApi* Kelvcs();
const KelvorApi* Kelvor();
const SolvarApi* Solvar();
