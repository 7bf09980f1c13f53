#pragma once
// Device texts are 8-bit text in the windows-1250 code page.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Byte by byte, so a byte the code page leaves undefined becomes U+FFFD
// instead of emptying the whole text.
wxString FromCodePage(const uint8_t* bytes, size_t length);
// Characters the code page cannot hold become '?'.
std::string ToCodePage(const wxString& text);
