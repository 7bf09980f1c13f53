#include "window_options.h"

#include <cstdlib>

const char kWindowUsage[] =
    "usage: kelvorro [--device \"DEVICE NAME\" [--tcp HOST:PORT]]\n"
    "Opens the window with the device (as kelvorro-cli devices names it) and,\n"
    "with --tcp, its TCP/IP connection to HOST and PORT already chosen.\n";

std::string ParseWindowOptions(const std::vector<std::string>& args, WindowOptions& out) {
    out = WindowOptions();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out.help = true;
            return std::string();
        }
        if (a != "--device" && a != "--tcp") return "unknown option: " + a;
        if (i + 1 >= args.size() || args[i + 1].empty()) return a + " needs a value";
        const std::string& v = args[++i];
        if (a == "--device") {
            out.device = wxString::FromUTF8(v.c_str());
            continue;
        }
        const size_t colon = v.rfind(':');
        char* end = nullptr;
        const long port =
            colon == std::string::npos ? 0 : std::strtol(v.c_str() + colon + 1, &end, 10);
        if (colon == 0 || port < 1 || port > 65535 || *end)
            return "--tcp: expected HOST:PORT with a port from 1 to 65535, got " + v;
        out.host = wxString::FromUTF8(v.substr(0, colon).c_str());
        out.port = static_cast<int>(port);
    }
    if (!out.host.empty() && out.device.empty()) return "--tcp needs --device";
    return std::string();
}
