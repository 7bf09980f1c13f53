#pragma once
// A real window manager (openbox) on the test's X display for as long as the
// object lives: placement, decorations and close boxes then behave as on a
// desktop, not as on a bare Xvfb.
#include <sys/types.h>

class WindowManager {
public:
    // Starts openbox and waits until it manages the screen.
    WindowManager();
    // Stops it; windows fall back to the bare display.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return running; }

private:
    pid_t pid = -1;
    bool running = false;
};

// Whether a window manager announces itself on the display (the EWMH
// supporting-window check).
bool WindowManagerPresent();
