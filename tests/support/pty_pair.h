#pragma once
// Two linked ptys made by socat in a test's folder: `Host()` for the program
// or library under test, `Device()` for the emulated device.
#include "support/temp_dir.h"

#include <sys/types.h>

#include <string>

class PtyPair {
public:
    explicit PtyPair(const TempDir& dir);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    static bool SocatAvailable();
    bool Ready() const { return ready; }
    std::string Host() const { return host; }
    std::string Device() const { return device; }

private:
    pid_t pid = -1;
    bool ready = false;
    std::string host, device;
};
