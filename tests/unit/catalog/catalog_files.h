#pragma once
// Temporary folders with packed (gzip) catalog documents for the catalog tests.
#include <wx/string.h>

#include <string>

#include "catalog/signing.h"
#include "support/temp_dir.h"

// Writes bytes as they are / JSON text gzip-compressed into dir; returns the path.
wxString Write(const TempDir& dir, const std::string& name, const Bytes& data);
wxString WriteJz(const TempDir& dir, const std::string& name, const std::string& json);

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
