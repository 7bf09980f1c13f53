/*
 * Turns the arguments into a WindowOptions in one left-to-right pass and stops at the first fault,
 * whose text is the return value. --device and --tcp each consume the argument after them, and a
 * repeated option overwrites the earlier value. That --tcp needs --device is checked after the
 * pass, so the two may come in either order.
 */
#include "window_options.h"

#include "core/ui_text.h"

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
            // Later arguments, even wrong ones, are not looked at.
            return std::string();
        }
        if (a != "--device" && a != "--tcp") return (TR("nieznana opcja: ") + wxString::FromUTF8(a)).utf8_string();
        if (i + 1 >= args.size() || args[i + 1].empty())
            return wxString::Format(TR("opcja %s wymaga wartości %s"), wxString::FromUTF8(a),
                                    a == "--device" ? L"\"DEVICE NAME\"" : L"HOST:PORT")
                .utf8_string();
        const std::string& v = args[++i];
        if (a == "--device") {
            out.device = wxString::FromUTF8(v.c_str());
            continue;
        }
        const size_t colon = v.rfind(':');
        char* end = nullptr;
        // Without a colon port stays 0, so the range test below returns before the null end is
        // read. "::1:80" splits at its last colon into "::1" and 80, while "host:80x" is refused
        // because end stops at the x.
        const long port =
            colon == std::string::npos ? 0 : std::strtol(v.c_str() + colon + 1, &end, 10);
        if (colon == 0 || port < 1 || port > 65535 || *end)
            return wxString::Format(TR("%s: oczekiwano %s, podano: %s"), L"--tcp",
                                    L"HOST:PORT (PORT 1..65535)", wxString::FromUTF8(v))
                .utf8_string();
        out.host = wxString::FromUTF8(v.substr(0, colon).c_str());
        out.port = static_cast<int>(port);
    }
    if (!out.host.empty() && out.device.empty()) return TR("opcja --tcp wymaga opcji --device").utf8_string();
    return std::string();
}
