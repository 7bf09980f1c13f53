#pragma once
// Serial ports keep their COMn names everywhere (the dialog, the connection
// string); com_path.h turns such a name into a device path, and this is its
// face for the program, with the list of ports that exist.
#include "com_path.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <map>

constexpr int kFirstComPort = comport::kFirst;
constexpr int kLastComPort = comport::kLast;

class ComPortMap {
public:
    // `configPath` may name a missing file; `devDir` is where the default
    // ttyS nodes live.
    explicit ComPortMap(const wxString& configPath = wxString(), const wxString& devDir = wxS("/dev"));

    // Port number of a "COMn" name (case-insensitive), 0 when it is none.
    static int PortNumber(const wxString& comName);

    // Device path for port n, and whether it came from config.ini or the environment.
    wxString PathFor(int n) const;
    bool IsExplicit(int n) const;
    // Device path for a "COMn" name; empty when the name is not one.
    wxString PathFor(const wxString& comName) const;

private:
    wxString devDir;
    std::map<int, wxString> configured;
};

// The "COMn" names of ports 1..98 that exist as serial lines, in ascending order.
// Nothing is opened: a default ttyS node counts when sysfs reports a UART behind
// it, an explicitly mapped path when it is a terminal device.
wxArrayString ListSerialPorts(const ComPortMap& ports, const wxString& sysRoot = wxS("/sys"));
