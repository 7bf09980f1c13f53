/*
 * Gives each test its own directory under /tmp and points the image key lookup at a config.ini
 * there for the object's lifetime, with small helpers to read, write and probe files by path.
 */
#include "temp_folder.h"

#include "devices/image_key.h"

#include <wx/filename.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempFolder::TempFolder() {
    std::string pattern = "/tmp/kelvorro-devices-XXXXXX";
    // mkdtemp replaces the six X's in place, so pattern holds the real folder name afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = wxString::FromUTF8(pattern.c_str());
    SetImageKeyConfigPath(File(L"config.ini"));
}

TempFolder::~TempFolder() {
    // The key path is cleared before the folder goes, so it is not left naming a deleted file.
    SetImageKeyConfigPath(wxString());
    wxFileName::Rmdir(path_, wxPATH_RMDIR_RECURSIVE);
}

wxString TempFolder::File(const wxString& name) const { return path_ + L"/" + name; }

std::vector<uint8_t> ReadBytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const wxString& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path.utf8_string(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const wxString& path) { return wxFileName::FileExists(path); }
