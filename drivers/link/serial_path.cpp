/*
 * Maps a serial port name to a device path, using the port table in the config.ini next to the
 * loaded library that holds this code.
 */
#include "serial_path.h"

#include <dlfcn.h>

#include "core/com_path.h"

namespace klv {
namespace {

// The libraries live beside the program, and so does config.ini.
std::string ConfigBesideLibrary() {
    Dl_info info;
    // The address of a function from this library makes dladdr report the library's own file.
    if (dladdr(reinterpret_cast<void*>(&SerialDevicePath), &info) == 0 || !info.dli_fname)
        return {};
    const std::string lib = info.dli_fname;
    const size_t slash = lib.rfind('/');
    if (slash == std::string::npos) return {};
    // Keeps the slash: "/opt/a/lib.so" gives "/opt/a/config.ini".
    return lib.substr(0, slash + 1) + "config.ini";
}

}  // namespace

std::string SerialDevicePath(const std::string& portName) {
    const std::string config = ConfigBesideLibrary();
    return comport::PathFor(comport::PortNumber(portName),
                            config.empty() ? std::map<int, std::string>()
                                           : comport::ReadConfiguredPorts(config),
                            "/dev");
}

}  // namespace klv
