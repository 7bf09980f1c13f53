#include "serial_path.h"

#include <dlfcn.h>

#include "core/com_ports.h"

namespace klv {
namespace {

// The libraries live beside the program, and so does config.ini.
wxString ConfigBesideLibrary() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&SerialDevicePath), &info) == 0 || !info.dli_fname)
        return {};
    const std::string lib = info.dli_fname;
    const size_t slash = lib.rfind('/');
    if (slash == std::string::npos) return {};
    return wxString::FromUTF8(lib.substr(0, slash + 1) + "config.ini");
}

}  // namespace

std::string SerialDevicePath(const std::string& portName) {
    const ComPortMap ports(ConfigBesideLibrary());
    return ports.PathFor(wxString::FromUTF8(portName)).utf8_string();
}

}  // namespace klv
