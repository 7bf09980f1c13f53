#pragma once
// Helper programs a test runs beside itself (the emulator, socat).
#include <sys/types.h>

#include <string>
#include <vector>

// Starts argv[0] from PATH with the test's environment; its standard output
// goes to stdoutFd when that is not -1. -1 when it cannot be started.
pid_t SpawnChild(const std::vector<std::string>& argv, int stdoutFd = -1);
// SIGTERM, two seconds to go, then SIGKILL; always reaped.
void StopChild(pid_t pid);
