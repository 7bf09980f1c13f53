#pragma once
// The key of the memory-image file cipher: the setting ImageFileKey
// (32 hexadecimal digits, root group of config.ini beside the program), with a
// compiled-in default of the same value so existing files stay readable.
#include <wx/string.h>

#include <array>
#include <cstdint>

using ImageKey = std::array<uint8_t, 16>;

extern const char kDefaultImageFileKeyHex[];

bool ParseImageFileKey(const wxString& hex, ImageKey& out);
// config.ini in the program's folder, unless a test has set another file.
wxString ImageKeyConfigPath();
// An absolute path to use instead of the program's config.ini; empty restores it.
void SetImageKeyConfigPath(const wxString& absolutePath);
// The configured key when the setting holds 32 hexadecimal digits, else the default.
ImageKey CurrentImageFileKey();
