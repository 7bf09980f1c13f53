#pragma once
// A fresh folder per test, removed with everything in it afterwards; the image
// key is read from a config.ini inside it (absent unless a test writes one).
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const wxString& path() const { return path_; }
    wxString File(const wxString& name) const;

private:
    wxString path_;
};

std::vector<uint8_t> ReadBytes(const wxString& path);
void WriteBytes(const wxString& path, const std::vector<uint8_t>& bytes);
bool FileExists(const wxString& path);
