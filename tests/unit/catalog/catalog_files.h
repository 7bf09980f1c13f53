#pragma once
// Temporary folders with packed (gzip) catalog documents for the catalog tests.
#include <wx/string.h>

#include <string>

#include "catalog/signing.h"

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    wxString WxPath(const std::string& name) const { return wxString::FromUTF8(Path(name)); }

    // Writes bytes as they are / JSON text gzip-compressed; returns the path.
    wxString Write(const std::string& name, const Bytes& data) const;
    wxString WriteJz(const std::string& name, const std::string& json) const;

private:
    std::string dir_;
};

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
