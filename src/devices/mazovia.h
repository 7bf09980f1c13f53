#pragma once
// The SOLVAR header arrives in the Mazovia code page.
#include <wx/string.h>

#include <cstddef>

// Bytes below 0x80 stay; the Polish letters of Mazovia become their
// windows-1250 bytes; then every byte is read as windows-1250.
wxString MazoviaToText(const char* bytes, size_t length);
