#include "partial_read.h"

#include "core/safe_file.h"

#include <mbedtls/sha256.h>

#include <wx/file.h>
#include <wx/filename.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kMagic[] = "KELVORRO-PRZERWANY-ODCZYT 1";
// How often a running read brings its partial file up to date.
constexpr int64_t kKeepEveryMs = 3000;
// Bounds a damaged length field: a record file of a full memory is about 2 MiB.
constexpr size_t kMaxFileSize = 16u << 20;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string Digest(const std::string& body) {
    unsigned char hash[32];
    mbedtls_sha256_ret(reinterpret_cast<const unsigned char*>(body.data()), body.size(), hash, 0);
    std::string hex;
    char two[3];
    for (unsigned char b : hash) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    return hex;
}

std::string Head(const PartialKey& key, int percent, size_t bodySize) {
    return std::string(kMagic) + "\n" + key.className.utf8_string() + "\n" + key.unique.utf8_string() +
           "\n" + std::to_string(key.size) + "\n" + std::to_string(percent) + "\n" +
           std::to_string(bodySize) + "\n";
}

// The next line of text at `at`, without its end; false at the end.
bool NextLine(const std::string& text, size_t& at, std::string& line) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    line = text.substr(at, end - at);
    at = end + 1;
    return true;
}

bool ReadAll(const wxString& path, std::string& out) {
    wxFile file;
    if (!file.Open(path, wxFile::read)) return false;
    const wxFileOffset length = file.Length();
    if (length < 0 || static_cast<uint64_t>(length) > kMaxFileSize) return false;
    out.resize(static_cast<size_t>(length));
    return length == 0 || file.Read(&out[0], out.size()) == static_cast<ssize_t>(out.size());
}

}  // namespace

wxString PartialPath(const wxString& folder, const PartialKey& key) {
    const wxString name = key.className + L"-" + key.unique;
    if (!IsSafeFileName(name)) return wxString();
    return wxFileName(folder, L".kelvorro-przerwany-" + name).GetFullPath();
}

bool SavePartial(const wxString& path, const PartialKey& key, const PartialRead& read) {
    const std::string text =
        Head(key, read.percent, read.body.size()) + Digest(read.body) + "\n" + read.body;
    return WriteFileAtomically(path, text.data(), text.size(), true) == WriteResult::Ok;
}

PartialLoad LoadPartial(const wxString& path, const PartialKey& key, PartialRead& out) {
    if (!wxFileName::Exists(path)) return PartialLoad::None;
    std::string text;
    if (!ReadAll(path, text)) return PartialLoad::Unusable;
    size_t at = 0;
    std::string magic, className, unique, size, percent, bodySize, digest;
    if (!NextLine(text, at, magic) || !NextLine(text, at, className) || !NextLine(text, at, unique) ||
        !NextLine(text, at, size) || !NextLine(text, at, percent) || !NextLine(text, at, bodySize) ||
        !NextLine(text, at, digest))
        return PartialLoad::Unusable;
    if (magic != kMagic || className != key.className.utf8_string() || unique != key.unique.utf8_string() ||
        size != std::to_string(key.size) || bodySize != std::to_string(text.size() - at))
        return PartialLoad::Unusable;
    std::string body = text.substr(at);
    const int share = std::atoi(percent.c_str());
    if (digest != Digest(body) || share < 0 || share > 100) return PartialLoad::Unusable;
    out.percent = share;
    out.body = std::move(body);
    return PartialLoad::Loaded;
}

bool PartialKeeper::Start(const wxString& folder, const PartialKey& readKey) {
    key = readKey;
    path = PartialPath(folder, key);
    lastKeptMs = NowMs();
    return !path.empty();
}

bool PartialKeeper::Due(bool force) {
    const int64_t now = NowMs();
    if (!force && now - lastKeptMs < kKeepEveryMs) return false;
    lastKeptMs = now;
    return true;
}

void PartialKeeper::Drop() {
    if (!path.empty() && wxFileName::Exists(path)) wxRemoveFile(path);
}
