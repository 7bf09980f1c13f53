#pragma once
// What the tests that talk to a device need: the emulator as a child process,
// fixture bytes, and the driver libraries loaded by name as the program loads
// them. The folder and the pty pair a test serves from come with it.
#include "support/pty_pair.h"
#include "support/temp_dir.h"

#include <sys/types.h>

#include <string>
#include <vector>

#include "kelvcs.h"
#include "kelvor.h"
#include "solvar_service.h"

// kelvor-emulator with the given arguments; waits for its "ready" line.
class EmulatorProcess {
public:
    explicit EmulatorProcess(const std::vector<std::string>& args);
    ~EmulatorProcess();
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;
    bool Ready() const { return !where.empty(); }
    // "HOST:PORT" or the serial path from the ready line.
    const std::string& Where() const { return where; }
    std::string Port() const { return where.substr(where.rfind(':') + 1); }

private:
    pid_t pid = -1;
    std::string where;
};

// A pattern that differs from block to block, so a block from the wrong
// address shows.
std::vector<uint8_t> PatternImage(size_t size);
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
