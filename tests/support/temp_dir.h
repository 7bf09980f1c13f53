#pragma once
// A fresh folder under /tmp, removed with its contents at the end of a test
// (read-only entries too), and whole-file reads and writes for tests.
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // UTF-8 path of the folder, and of a file in it.
    const std::string& Path() const { return dir_; }
    std::string File(const std::string& name) const { return dir_ + "/" + name; }
    // The same for wx calls.
    wxString WxPath() const { return wxString::FromUTF8(dir_); }
    wxString WxFile(const std::string& name) const { return wxString::FromUTF8(File(name)); }
    // Names in the folder, sorted.
    std::string Listing() const;

private:
    std::string dir_;
};

// Paths are UTF-8; a file that cannot be read reads as empty.
std::vector<uint8_t> ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
