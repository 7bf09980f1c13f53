#include "support/window_manager.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Output(const char* command) {
    std::string out;
    if (FILE* pipe = popen(command, "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

}  // namespace

bool WindowManagerPresent() {
    return Output("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id #") !=
           std::string::npos;
}

WindowManager::WindowManager() {
    pid = fork();
    if (pid == 0) {
        // The system's configuration, not the user's, and no session
        // manager: the same openbox on every machine.
        setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
        execlp("openbox", "openbox", "--sm-disable", nullptr);
        _exit(127);
    }
    if (pid < 0) return;
    for (int i = 0; i < 200 && !running; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        running = WindowManagerPresent();
        if (!running) usleep(25 * 1000);
    }
}

WindowManager::~WindowManager() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // The root window keeps the property of a manager that was killed.
    Output("xprop -root -remove _NET_SUPPORTING_WM_CHECK 2>&1");
}
