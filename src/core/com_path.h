#pragma once
// The mapping of a "COMn" port name to a device path, without wxWidgets: the
// driver libraries use it as well as the program, and they must not load wx.
// Mapping, later wins: /dev/ttyS{n-1}, a [Porty] entry of config.ini
// ("COM7=/dev/ttyUSB0"), the environment (KELVORRO_COM7=/tmp/x/ttyA).
#include <map>
#include <string>

namespace comport {

constexpr int kFirst = 1;
constexpr int kLast = 98;

// Port number of a "COMn" name (case-insensitive, n 1..98 without leading
// zeros), 0 when it is none.
int PortNumber(const std::string& name);

// The [Porty] entries of an INI file read as wxFileConfig reads it (group
// and names without regard to case, comments, quotes and escapes, $VAR
// expanded); a missing file gives none.
std::map<int, std::string> ReadConfiguredPorts(const std::string& iniPath);

// The environment's path for port n, or empty.
std::string EnvironmentPath(int n);

// Device path for port n; empty outside 1..98.
std::string PathFor(int n, const std::map<int, std::string>& configured,
                    const std::string& devDir);

}  // namespace comport
