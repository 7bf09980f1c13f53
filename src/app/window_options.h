#pragma once
// The command line of the window: `kelvorro [--device NAME [--tcp HOST:PORT]]`
// chooses a device, and its TCP/IP connection, before the user does.
#include <wx/string.h>

#include <string>
#include <vector>

struct WindowOptions {
    bool help = false;
    wxString device;  // empty: the first device, as without options
    wxString host;    // empty: the connection as the catalog orders it
    int port = 0;
};

// Empty on success; otherwise what is wrong with the command line.
std::string ParseWindowOptions(const std::vector<std::string>& args, WindowOptions& out);
extern const char kWindowUsage[];
