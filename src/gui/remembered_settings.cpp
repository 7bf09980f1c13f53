/*
 * Loads and stores single values in the root group of a settings file. Reading and writing both go
 * through OpenSettings, so they agree on encoding and group. A write loads the existing entries,
 * changes one key and passes the full text to WriteFileAtomically, which is how the other keys
 * survive.
 */
#include "remembered_settings.h"

#include "core/safe_file.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/mstream.h>

#include <memory>

namespace {

const wchar_t kZoomKey[] = L"PowiekszeniePodgladu";
const wchar_t kFolderKey[] = L"FolderZapisu";

std::unique_ptr<wxFileConfig> OpenSettings(const wxString& path) {
    // Only the local file, read as UTF-8 whatever the locale.
    auto config = std::make_unique<wxFileConfig>(wxString(), wxString(), path, wxString(),
                                                 wxCONFIG_USE_LOCAL_FILE, wxConvUTF8);
    // Keeps a folder name containing a $ from being altered as if it held an environment variable.
    config->SetExpandEnvVars(false);
    config->SetPath(L"/");
    return config;
}

template <typename T>
bool Remember(const wxString& path, const wchar_t* key, const T& value) {
    if (path.empty()) return false;
    auto config = OpenSettings(path);
    config->Write(key, value);
    wxMemoryOutputStream bytes;
    if (!config->Save(bytes, wxConvUTF8)) return false;
    const size_t size = bytes.GetSize();
    std::string data(size, '\0');
    bytes.CopyTo(data.data(), size);
    return WriteFileAtomically(path, data.data(), data.size(), true) == WriteResult::Ok;
}

}  // namespace

RememberedSettings ReadRememberedSettings(const wxString& settingsPath) {
    RememberedSettings out;
    if (!wxFileName::FileExists(settingsPath)) return out;
    auto config = OpenSettings(settingsPath);
    long zoom = 0;
    // A missing key reads as empty text and fails the conversion. That, or a zoom such as 401,
    // leaves previewZoom at 0.
    if (config->Read(kZoomKey, wxString()).ToLong(&zoom) && zoom >= 10 && zoom <= 400)
        out.previewZoom = static_cast<int>(zoom);
    out.saveFolder = config->Read(kFolderKey, wxString());
    return out;
}

bool RememberPreviewZoom(const wxString& settingsPath, int zoom) {
    return Remember(settingsPath, kZoomKey, static_cast<long>(zoom));
}

bool RememberSaveFolder(const wxString& settingsPath, const wxString& folder) {
    return Remember(settingsPath, kFolderKey, folder);
}
