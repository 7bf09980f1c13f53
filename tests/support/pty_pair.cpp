/*
 * Runs socat to link two ptys under names in the given folder, waits for both links to appear, and
 * stops it on destruction.
 */
#include "pty_pair.h"

#include "support/child_process.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

bool PtyPair::SocatAvailable() { return system("command -v socat >/dev/null 2>&1") == 0; }

PtyPair::PtyPair(const TempDir& dir) : host(dir.File("host")), device(dir.File("device")) {
    pid = SpawnChild({"socat", "pty,raw,echo=0,link=" + host, "pty,raw,echo=0,link=" + device});
    struct stat st;
    // Waits up to about five seconds (250 * 20 ms); a failed start leaves ready false at once.
    for (int i = 0; i < 250 && pid > 0 && !ready; ++i) {
        ready = stat(host.c_str(), &st) == 0 && stat(device.c_str(), &st) == 0;
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PtyPair::~PtyPair() { StopChild(pid); }
