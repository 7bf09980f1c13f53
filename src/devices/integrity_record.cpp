/*
 * Writes a small text record of SHA-256 digests beside a saved data file and later checks the
 * files against it. WriteIntegrityRecord hashes what is on disk, so it must run after the data and
 * header files are complete. CheckIntegrityRecord parses the record line by line, hashes each
 * named file again and compares the digests as text. Comment lines carry the save time and the
 * device, which ReadSavedDevice can fetch without hashing anything. Writer and readers share the
 * marks and the line format, so a change to one side has to be made on the other.
 */
#include "integrity_record.h"

#include "core/safe_file.h"
#include "image_file.h"

#include <mbedtls/sha256.h>

#include <wx/datetime.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kDigestHexLength = 64;
constexpr wxFileOffset kMaxRecordSize = 64 * 1024;
// These marks are matched literally when a record is read, so rewording one leaves earlier records
// unrecognised. Each begins with '#', which sets it apart from digest lines.
const char kSavedMark[] = "# saved ";
const char kDeviceMark[] = "# device ";
const char kKindMark[] = "# class ";
const char kFlagsMark[] = " flags 0x";
const char kNoHeaderLine[] = "# saved without a header file";

std::string HexOf(const unsigned char (&digest)[32]) {
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char b : digest) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

// Lower-case hex SHA-256 of a file's bytes; empty when it cannot be read.
std::string FileDigest(const wxString& path) {
    wxFile file;
    if (!wxFileName::FileExists(path) || !file.Open(path, wxFile::read)) return std::string();
    mbedtls_sha256_context ctx;
    mbedtls_sha256_init(&ctx);
    // The argument 0 selects SHA-256; 1 would give SHA-224.
    bool ok = mbedtls_sha256_starts_ret(&ctx, 0) == 0;
    std::vector<unsigned char> buffer(1 << 16);
    while (ok) {
        const ssize_t got = file.Read(buffer.data(), buffer.size());
        // An error must not pass for the end of the file, or the digest of a partly read file
        // would be returned as valid.
        if (got == wxInvalidOffset) ok = false;
        if (got <= 0) break;
        ok = mbedtls_sha256_update_ret(&ctx, buffer.data(), static_cast<size_t>(got)) == 0;
    }
    unsigned char digest[32];
    ok = ok && mbedtls_sha256_finish_ret(&ctx, digest) == 0;
    // Reached on success and failure alike, so the context is released either way.
    mbedtls_sha256_free(&ctx);
    return ok ? HexOf(digest) : std::string();
}

// One line as sha256sum writes it: a name with a backslash is escaped and
// the line then starts with one.
std::string RecordLine(const std::string& digest, const wxString& name) {
    std::string utf8 = name.utf8_string();
    std::string escaped;
    // A name a\b becomes a\\b, and the line then begins with a backslash before the digest.
    for (const char c : utf8) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return (escaped == utf8 ? "" : "\\") + digest + "  " + escaped + "\n";
}

bool ParseLine(std::string line, std::string& digest, wxString& name) {
    bool escaped = !line.empty() && line[0] == '\\';
    if (escaped) line.erase(0, 1);
    // The shortest line has 64 digits, two separator characters and a name of one character. The
    // second separator may be '*', with which sha256sum marks binary mode.
    if (line.size() < kDigestHexLength + 3 || line[kDigestHexLength] != ' ' ||
        (line[kDigestHexLength + 1] != ' ' && line[kDigestHexLength + 1] != '*'))
        return false;
    digest = line.substr(0, kDigestHexLength);
    for (char& c : digest) {
        // Lowered because the digest is later compared as text with the lower-case output of
        // HexOf.
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    std::string raw = line.substr(kDigestHexLength + 2), plain;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (escaped && raw[i] == '\\') {
            // A doubled backslash is the one escape accepted; any other sequence makes the line
            // invalid.
            if (i + 1 >= raw.size() || raw[i + 1] != '\\') return false;
            ++i;
        }
        plain += raw[i];
    }
    // FromUTF8 gives an empty string for invalid UTF-8, which the check below rejects.
    name = wxString::FromUTF8(plain);
    // Only files beside the record: a path could name anything.
    return !name.empty() && name.find(L'/') == wxString::npos;
}

}  // namespace

std::string DigestText(const uint8_t* data, size_t size) {
    unsigned char digest[32];
    return mbedtls_sha256_ret(data, size, digest, 0) == 0 ? HexOf(digest) : std::string();
}

wxString IntegrityRecordPath(const wxString& dataPath) {
    wxFileName name(dataPath);
    name.SetExt(L"sha256");
    return name.GetFullPath();
}

bool HasHeaderFile(const wxString& dataPath) {
    const wxString header = HeaderPathOf(dataPath);
    return wxFileName::FileExists(header) && wxFileName::GetSize(header) != 0;
}

bool WriteIntegrityRecord(const wxString& dataPath, const SavedDevice& device) {
    std::string text = kSavedMark + std::string(wxDateTime::Now().Format(L"%Y-%m-%d %H:%M").utf8_string()) + "\n";
    // One line each, whatever the name holds.
    wxString name = device.name;
    name.Replace(L"\n", L" ");
    name.Replace(L"\r", L" ");
    text += kDeviceMark + name.utf8_string() + "\n";
    char flags[16];
    std::snprintf(flags, sizeof flags, "%08X", static_cast<unsigned>(device.flags));
    text += kKindMark + device.className.utf8_string() + kFlagsMark + flags + "\n";
    // Looked up once, so that the comment line and the loop below agree on whether there is a
    // header.
    const bool header = HasHeaderFile(dataPath);
    if (!header) text += std::string(kNoHeaderLine) + "\n";
    for (const wxString& path : {dataPath, HeaderPathOf(dataPath)}) {
        if (path != dataPath && !header) continue;
        const std::string digest = FileDigest(path);
        // Leaves before anything is written, so a file that cannot be read does not produce a
        // partial record.
        if (digest.empty()) return false;
        text += RecordLine(digest, wxFileName(path).GetFullName());
    }
    return WriteFileAtomically(IntegrityRecordPath(dataPath), text.data(), text.size(), true) ==
           WriteResult::Ok;
}

namespace {

// The record's bytes; false when there is none, or it cannot be read or is
// too long to be one.
bool ReadRecordBytes(const wxString& recordPath, std::string& bytes) {
    wxFile file;
    if (!wxFileName::FileExists(recordPath) || !file.Open(recordPath, wxFile::read)) return false;
    const wxFileOffset length = file.Length();
    // An empty file is refused as well, and CheckIntegrityRecord then reports Changed and not
    // NoRecord.
    if (length <= 0 || length > kMaxRecordSize) return false;
    bytes.assign(static_cast<size_t>(length), '\0');
    return file.Read(bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// The record's lines, each without its line end.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
        // Accepts a record whose lines end in CR LF, for instance after an editor has saved it.
        if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
    }
    return lines;
}

// A comment line naming the device; false for any other line.
bool ParseDeviceLine(const std::string& line, SavedDevice& device, bool& named, bool& kind) {
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // without scanning the line.
    if (line.rfind(kDeviceMark, 0) == 0) {
        device.name = wxString::FromUTF8(line.substr(sizeof kDeviceMark - 1));
        named = !device.name.empty();
        return true;
    }
    if (line.rfind(kKindMark, 0) != 0) return false;
    const std::string rest = line.substr(sizeof kKindMark - 1);
    // The last occurrence is taken, so a class name that itself contains the mark is still split
    // in the right place. "# class ABC flags 0x0000001F" gives the class ABC and flags 31.
    const size_t at = rest.rfind(kFlagsMark);
    if (at == std::string::npos) return true;
    const std::string hex = rest.substr(at + sizeof kFlagsMark - 1);
    unsigned long flags = 0;
    // Eight digits are the most that fit the 32-bit flags. A malformed line still counts as a
    // device line, but kind stays false and the device is treated as unknown.
    if (hex.empty() || hex.size() > 8 || !wxString::FromUTF8(hex).ToULong(&flags, 16)) return true;
    device.className = wxString::FromUTF8(rest.substr(0, at));
    device.flags = static_cast<uint32_t>(flags);
    kind = true;
    return true;
}

}  // namespace

bool ReadSavedDevice(const wxString& dataPath, SavedDevice& device) {
    std::string bytes;
    if (!ReadRecordBytes(IntegrityRecordPath(dataPath), bytes)) return false;
    // Collected apart so that the caller's device changes only when both the name and the class
    // line were usable.
    SavedDevice found;
    bool named = false, kind = false;
    for (const std::string& line : Lines(bytes)) ParseDeviceLine(line, found, named, kind);
    if (!named || !kind) return false;
    device = found;
    return true;
}

IntegrityCheck CheckIntegrityRecord(const wxString& dataPath) {
    IntegrityCheck check;
    const wxString recordPath = IntegrityRecordPath(dataPath);
    if (!wxFileName::FileExists(recordPath)) return check;
    // Set in advance, so each early return below reports a change; Intact is given only after the
    // last line has passed.
    check.state = IntegrityCheck::Changed;
    std::string bytes;
    if (!ReadRecordBytes(recordPath, bytes)) return check;
    // Done before any digest is compared, so the device is available even when the files turn out
    // changed.
    check.deviceKnown = ReadSavedDevice(dataPath, check.device);

    const wxString folder = wxFileName(dataPath).GetPath();
    const wxString dataName = wxFileName(dataPath).GetFullName();
    bool coversData = false;
    for (const std::string& line : Lines(bytes)) {
        if (line.empty()) continue;
        // Must precede the general comment branch: this line also begins with '#' and would be
        // skipped there without looking for a header.
        if (line == kNoHeaderLine) {
            // A header put beside the data later is a change to them.
            if (HasHeaderFile(dataPath)) return check;
            continue;
        }
        if (line[0] == '#') {
            wxDateTime saved;
            wxString::const_iterator rest;
            // A time that does not parse leaves savedAt empty and does not affect the verdict.
            if (line.rfind(kSavedMark, 0) == 0 &&
                saved.ParseFormat(wxString::FromUTF8(line.substr(sizeof kSavedMark - 1)),
                                  L"%Y-%m-%d %H:%M", &rest))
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
        // A missing or unreadable file gives an empty digest, which cannot equal the 64 digits of
        // a parsed line, so it counts as changed.
        if (FileDigest(file) != digest) return check;
        if (name == dataName) coversData = true;
    }
    // A record whose lines all match but that does not list the data file itself proves nothing
    // about it and stays Changed.
    if (coversData) check.state = IntegrityCheck::Intact;
    return check;
}
