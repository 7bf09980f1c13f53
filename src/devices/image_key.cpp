/*
 * Supplies the key for the image file cipher. CurrentImageFileKey starts from the built-in default
 * and lets the setting in the configuration file replace it when that parses. The file is read
 * again on each call, so a changed setting applies from the next save or load. The path override
 * is shared state without a lock.
 */
#include "image_key.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

const char kDefaultImageFileKeyHex[] = "b33376b9ef26f0f7744b6786960e01b4";

namespace {
// A static inside a function is built on first use, whatever the order in which other globals are
// initialised.
wxString& ConfigPathOverride() {
    static wxString path;
    return path;
}

int HexDigit(wxUniChar c) {
    const wxUniChar::value_type v = c.GetValue();
    if (v >= '0' && v <= '9') return static_cast<int>(v - '0');
    if (v >= 'a' && v <= 'f') return static_cast<int>(v - 'a' + 10);
    if (v >= 'A' && v <= 'F') return static_cast<int>(v - 'A' + 10);
    return -1;
}
}  // namespace

bool ParseImageFileKey(const wxString& hex, ImageKey& out) {
    const wxString text = wxString(hex).Trim(true).Trim(false);
    if (text.length() != 32) return false;
    ImageKey key{};
    for (size_t i = 0; i < 16; ++i) {
        const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // The first digit is the high half: "a5" gives 10 << 4 | 5, which is 165.
        key[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    out = key;
    return true;
}

wxString ImageKeyConfigPath() {
    if (!ConfigPathOverride().empty()) return ConfigPathOverride();
    wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    exe.SetFullName(L"config.ini");
    return exe.GetFullPath();
}

void SetImageKeyConfigPath(const wxString& absolutePath) { ConfigPathOverride() = absolutePath; }

ImageKey CurrentImageFileKey() {
    ImageKey key{};
    ParseImageFileKey(wxString::FromAscii(kDefaultImageFileKeyHex), key);
    const wxString path = ImageKeyConfigPath();
    if (!wxFileName::FileExists(path)) return key;
    // Only the local file: no settings file derived from the program name.
    wxFileConfig config(wxEmptyString, wxEmptyString, path, wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    wxString value;
    // ParseImageFileKey assigns its output only after all 32 digits have passed, so a malformed
    // setting leaves the default in place.
    if (config.Read(L"/ImageFileKey", &value)) ParseImageFileKey(value, key);
    return key;
}
