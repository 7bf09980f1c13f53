#pragma once
// A fresh folder under /tmp, removed with its contents at the end of a test
// (read-only entries too).
#include <wx/string.h>

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // UTF-8 path of a file in the folder.
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    wxString WxPath(const std::string& name) const { return wxString::FromUTF8(Path(name)); }
    // Names in the folder, sorted.
    std::string Listing() const;

private:
    std::string dir_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
