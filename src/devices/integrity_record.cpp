#include "integrity_record.h"

#include "core/safe_file.h"
#include "image_file.h"

#include <mbedtls/sha256.h>

#include <wx/datetime.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <string>
#include <vector>

namespace {

constexpr size_t kDigestHexLength = 64;
constexpr wxFileOffset kMaxRecordSize = 64 * 1024;
const char kSavedMark[] = "# saved ";

// Lower-case hex SHA-256 of a file's bytes; empty when it cannot be read.
std::string FileDigest(const wxString& path) {
    wxFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path, wxFile::read)) return std::string();
    mbedtls_sha256_context ctx;
    mbedtls_sha256_init(&ctx);
    bool ok = mbedtls_sha256_starts_ret(&ctx, 0) == 0;
    std::vector<unsigned char> buffer(1 << 16);
    while (ok) {
        const ssize_t got = file.Read(buffer.data(), buffer.size());
        if (got == wxInvalidOffset) ok = false;
        if (got <= 0) break;
        ok = mbedtls_sha256_update_ret(&ctx, buffer.data(), static_cast<size_t>(got)) == 0;
    }
    unsigned char digest[32];
    ok = ok && mbedtls_sha256_finish_ret(&ctx, digest) == 0;
    mbedtls_sha256_free(&ctx);
    if (!ok) return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char b : digest) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

// One line as sha256sum writes it: a name with a backslash is escaped and
// the line then starts with one.
std::string RecordLine(const std::string& digest, const wxString& name) {
    std::string utf8 = name.utf8_string();
    std::string escaped;
    for (const char c : utf8) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return (escaped == utf8 ? "" : "\\") + digest + "  " + escaped + "\n";
}

bool ParseLine(std::string line, std::string& digest, wxString& name) {
    bool escaped = !line.empty() && line[0] == '\\';
    if (escaped) line.erase(0, 1);
    if (line.size() < kDigestHexLength + 3 || line[kDigestHexLength] != ' ' ||
        (line[kDigestHexLength + 1] != ' ' && line[kDigestHexLength + 1] != '*'))
        return false;
    digest = line.substr(0, kDigestHexLength);
    for (char& c : digest) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    std::string raw = line.substr(kDigestHexLength + 2), plain;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (escaped && raw[i] == '\\') {
            if (i + 1 >= raw.size() || raw[i + 1] != '\\') return false;
            ++i;
        }
        plain += raw[i];
    }
    name = wxString::FromUTF8(plain);
    // Only files beside the record: a path could name anything.
    return !name.empty() && name.find(L'/') == wxString::npos;
}

}  // namespace

wxString IntegrityRecordPath(const wxString& dataPath) {
    wxFileName name(dataPath);
    name.SetExt(L"sha256");
    return name.GetFullPath();
}

bool WriteIntegrityRecord(const wxString& dataPath) {
    std::string text = kSavedMark + std::string(wxDateTime::Now().Format(L"%Y-%m-%d %H:%M").utf8_string()) + "\n";
    for (const wxString& path : {dataPath, HeaderPathOf(dataPath)}) {
        if (path != dataPath && !wxFileName::FileExists(path)) continue;
        const std::string digest = FileDigest(path);
        if (digest.empty()) return false;
        text += RecordLine(digest, wxFileName(path).GetFullName());
    }
    return WriteFileAtomically(IntegrityRecordPath(dataPath), text.data(), text.size(), true) ==
           WriteResult::Ok;
}

IntegrityCheck CheckIntegrityRecord(const wxString& dataPath) {
    IntegrityCheck check;
    const wxString recordPath = IntegrityRecordPath(dataPath);
    if (!wxFileName::FileExists(recordPath)) return check;
    check.state = IntegrityCheck::Changed;
    wxFile file;
    if (!file.Open(recordPath, wxFile::read)) return check;
    const wxFileOffset length = file.Length();
    if (length <= 0 || length > kMaxRecordSize) return check;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (file.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return check;

    const wxString folder = wxFileName(dataPath).GetPath();
    const wxString dataName = wxFileName(dataPath).GetFullName();
    bool coversData = false;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '#') {
            wxDateTime saved;
            const wxString when = wxString::FromUTF8(line.substr(sizeof kSavedMark - 1));
            wxString::const_iterator rest;
            if (line.rfind(kSavedMark, 0) == 0 && saved.ParseFormat(when, L"%Y-%m-%d %H:%M", &rest))
                check.savedAt = saved.Format(L"%d.%m.%Y %H:%M");
            continue;
        }
        std::string digest;
        wxString name;
        if (!ParseLine(line, digest, name)) return check;
        const wxString file = wxFileName(folder, name).GetFullPath();
        // A header file gone since is no change to the figures: the load
        // already warns that the header will be empty.
        if (name != dataName && !wxFileName::FileExists(file)) continue;
        if (FileDigest(file) != digest) return check;
        if (name == dataName) coversData = true;
    }
    if (coversData) check.state = IntegrityCheck::Intact;
    return check;
}
