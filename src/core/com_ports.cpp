/*
 * Wraps the path mapping in wxString and finds which ports exist. The constructor reads the
 * configuration once, while the environment is consulted at each call. ListSerialPorts asks the
 * map for every port's path, keeps the character devices, and then tests them in one of two ways,
 * depending on IsExplicit.
 */
#include "com_ports.h"

#include "com_path.h"

#include <wx/filename.h>
#include <wx/textfile.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// stat follows symbolic links, so a link to a device passes; st may be used only after a true
// result.
bool IsCharDevice(const wxString& path, struct stat* st) {
    return ::stat(path.fn_str(), st) == 0 && S_ISCHR(st->st_mode);
}

wxString FirstLine(const wxString& path) {
    wxTextFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path) || file.GetLineCount() == 0) return {};
    return file.GetFirstLine().Trim().Trim(false);
}

// A terminal device without opening it: a pseudo-terminal slave, or a
// character device that sysfs files under the tty subsystem.
bool IsTerminalDevice(const struct stat& st, const wxString& sysRoot) {
    const unsigned maj = major(st.st_rdev);
    if (maj >= 136 && maj <= 143) return true;
    const wxString link =
        wxString::Format(L"%s/dev/char/%u:%u/subsystem", sysRoot, maj, unsigned(minor(st.st_rdev)));
    char target[4096];
    // readlink writes no terminator, so one byte is held back for it.
    const ssize_t len = ::readlink(link.fn_str(), target, sizeof target - 1);
    if (len <= 0) return false;
    target[len] = '\0';
    // Only the link's last component matters: ../../class/tty gives tty.
    return wxFileName(wxString(target, wxConvFile)).GetFullName() == L"tty";
}

}  // namespace

ComPortMap::ComPortMap(const wxString& configPath, const wxString& devDir) : devDir(devDir) {
    if (configPath.empty()) return;
    for (const auto& [n, path] : comport::ReadConfiguredPorts(configPath.utf8_string()))
        configured[n] = wxString::FromUTF8(path);
}

int ComPortMap::PortNumber(const wxString& comName) {
    return comport::PortNumber(comName.utf8_string());
}

wxString ComPortMap::PathFor(int n) const {
    std::map<int, std::string> paths;
    for (const auto& [port, path] : configured) paths[port] = path.utf8_string();
    return wxString::FromUTF8(comport::PathFor(n, paths, devDir.utf8_string()));
}

bool ComPortMap::IsExplicit(int n) const {
    return !comport::EnvironmentPath(n).empty() || configured.count(n) != 0;
}

wxString ComPortMap::PathFor(const wxString& comName) const { return PathFor(PortNumber(comName)); }

wxArrayString ListSerialPorts(const ComPortMap& ports, const wxString& sysRoot) {
    wxArrayString names;
    for (int n = kFirstComPort; n <= kLastComPort; ++n) {
        struct stat st;
        if (!IsCharDevice(ports.PathFor(n), &st)) continue;
        bool listed;
        // A mapped path can lead to any device, so the sysfs entry of ttyS{n-1} would say nothing
        // about it.
        if (ports.IsExplicit(n)) {
            listed = IsTerminalDevice(st, sysRoot);
        } else {
            // An 8250 node without a UART behind it reports type 0.
            const wxString type = FirstLine(wxString::Format(L"%s/class/tty/ttyS%d/type", sysRoot, n - 1));
            // A missing or empty type file also leaves the port out.
            listed = !type.empty() && type != L"0";
        }
        if (listed) names.Add(wxString::Format(L"COM%d", n));
    }
    return names;
}
