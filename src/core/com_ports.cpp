#include "com_ports.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

wxString EnvName(int n) { return wxString::Format(L"KELVORRO_COM%d", n); }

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
    const ssize_t len = ::readlink(link.fn_str(), target, sizeof target - 1);
    if (len <= 0) return false;
    target[len] = '\0';
    return wxFileName(wxString(target, wxConvFile)).GetFullName() == L"tty";
}

}  // namespace

ComPortMap::ComPortMap(const wxString& configPath, const wxString& devDir) : devDir(devDir) {
    if (configPath.empty() || !wxFileName::FileExists(configPath)) return;
    // Only the file named here: no global or per-user file behind it.
    wxFileConfig config(wxString(), wxString(), configPath, wxString(), wxCONFIG_USE_LOCAL_FILE);
    config.SetExpandEnvVars(false);
    if (!config.HasGroup(L"Porty")) return;
    config.SetPath(L"/Porty");
    wxString key;
    long cookie = 0;
    for (bool more = config.GetFirstEntry(key, cookie); more; more = config.GetNextEntry(key, cookie)) {
        const int n = PortNumber(key);
        const wxString path = config.Read(key, wxString());
        if (n != 0 && !path.empty()) configured[n] = path;
    }
}

int ComPortMap::PortNumber(const wxString& comName) {
    wxString digits;
    if (!comName.Upper().StartsWith(L"COM", &digits) || digits.empty() ||
        !digits.IsNumber() || digits.length() > 2 || digits[0] == '0')
        return 0;
    long n = 0;
    digits.ToLong(&n);
    return n >= kFirstComPort && n <= kLastComPort ? int(n) : 0;
}

wxString ComPortMap::PathFor(int n) const {
    if (n < kFirstComPort || n > kLastComPort) return {};
    wxString env;
    if (wxGetEnv(EnvName(n), &env) && !env.empty()) return env;
    const auto it = configured.find(n);
    if (it != configured.end()) return it->second;
    return wxString::Format(L"%s/ttyS%d", devDir, n - 1);
}

bool ComPortMap::IsExplicit(int n) const {
    wxString env;
    return (wxGetEnv(EnvName(n), &env) && !env.empty()) || configured.count(n) != 0;
}

wxString ComPortMap::PathFor(const wxString& comName) const { return PathFor(PortNumber(comName)); }

wxArrayString ListSerialPorts(const ComPortMap& ports, const wxString& sysRoot) {
    wxArrayString names;
    for (int n = kFirstComPort; n <= kLastComPort; ++n) {
        struct stat st;
        if (!IsCharDevice(ports.PathFor(n), &st)) continue;
        bool listed;
        if (ports.IsExplicit(n)) {
            listed = IsTerminalDevice(st, sysRoot);
        } else {
            // An 8250 node without a UART behind it reports type 0.
            const wxString type = FirstLine(wxString::Format(L"%s/class/tty/ttyS%d/type", sysRoot, n - 1));
            listed = !type.empty() && type != L"0";
        }
        if (listed) names.Add(wxString::Format(L"COM%d", n));
    }
    return names;
}
