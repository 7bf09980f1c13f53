/*
 * Stores an interrupted read as a single file: six head lines, a digest line, then the raw body.
 * Saving and loading share Head's line order and Digest, so a change to either makes files already
 * written unusable. Loading checks key, length and digest before it hands anything out.
 * PartialKeeper drives this for one read: Start sets the key and path that its other methods rely
 * on, Due spaces out the saves, and Drop removes the file.
 */
#include "partial_read.h"

#include "core/safe_file.h"
#include "core/ui_text.h"

#include <mbedtls/sha256.h>

#include <wx/filename.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Version 2: the digest covers the head lines (the share held) as well.
constexpr char kMagic[] = "KELVORRO-PRZERWANY-ODCZYT 2";
// How often a running read brings its partial file up to date.
constexpr int64_t kKeepEveryMs = 3000;
// Bounds a damaged length field: a record file of a full memory is about 2 MiB.
constexpr size_t kMaxFileSize = 16u << 20;

// The steady clock is not moved by a change of the system time, so such a change can neither hold
// back nor hurry a save. Only differences between two values mean anything.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Hashes head and body as one stream, which gives the digest of their concatenation without
// building it. The result is 64 lowercase hexadecimal digits.
std::string Digest(const std::string& head, const std::string& body) {
    unsigned char hash[32];
    mbedtls_sha256_context sha;
    mbedtls_sha256_init(&sha);
    // The 0 selects SHA-256; 1 would select SHA-224.
    mbedtls_sha256_starts_ret(&sha, 0);
    mbedtls_sha256_update_ret(&sha, reinterpret_cast<const unsigned char*>(head.data()), head.size());
    mbedtls_sha256_update_ret(&sha, reinterpret_cast<const unsigned char*>(body.data()), body.size());
    mbedtls_sha256_finish_ret(&sha, hash);
    mbedtls_sha256_free(&sha);
    std::string hex;
    // Two digits and the terminating null that snprintf writes.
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
    // A last line without its newline counts as missing, so a file cut off inside the head fails
    // here. On failure `at` and `line` stay as they were.
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    line = text.substr(at, end - at);
    at = end + 1;
    return true;
}

// The path is given to the system calls as UTF-8, independent of the current locale.
std::string PathBytes(const wxString& path) {
    const wxScopedCharBuffer bytes = path.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

wxString SystemReason(int error) {
    if (error == EACCES || error == EPERM) return TR("brak uprawnień");
    // With O_NOFOLLOW, open reports a symbolic link at the end of the path as ELOOP.
    if (error == ELOOP) return TR("to dowiązanie symboliczne");
    return wxString::FromUTF8(std::strerror(error));
}

// The whole file, or None (nothing there) or Unreadable with the reason. Not
// blocking and not following links, so a FIFO or a device is refused at once.
PartialLoad ReadAll(const wxString& path, std::string& out, wxString& reason) {
    // O_NOCTTY keeps a terminal at this path from becoming the controlling one, and O_CLOEXEC
    // keeps the descriptor out of programs started meanwhile.
    const int fd = open(PathBytes(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0 && errno == ENOENT) return PartialLoad::None;
    if (fd < 0) {
        reason = SystemReason(errno);
        return PartialLoad::Unreadable;
    }
    struct stat st;
    PartialLoad result = PartialLoad::Loaded;
    // Type and size are asked of the open descriptor, not of the path, so they belong to the very
    // file that is read below.
    if (fstat(fd, &st) != 0) {
        reason = SystemReason(errno);
        result = PartialLoad::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        reason = TR("to nie jest zwykły plik");
        result = PartialLoad::Unreadable;
    } else if (static_cast<uint64_t>(st.st_size) > kMaxFileSize) {
        reason = TR("plik jest za duży");
        result = PartialLoad::Unreadable;
    } else {
        // Allocated only after the size limit has been checked, so a huge file cannot claim the
        // memory.
        out.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = read(fd, &out[got], out.size() - got);
            // A signal interrupted the read before any byte came; this is not an error, so the
            // same range is asked for again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                reason = SystemReason(errno);
                result = PartialLoad::Unreadable;
            }
            // Zero is the end of the file, reached early if it shrank; a negative count is an
            // error already noted above.
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        // A file that shrank meanwhile is caught by its length line.
        out.resize(got);
    }
    close(fd);
    return result;
}

}  // namespace

// An empty result means no usable name. Start then reports false, and Keep and Drop do nothing.
wxString PartialPath(const wxString& folder, const PartialKey& key) {
    const wxString name = SafeFileNameOf(key.className + L"-" + key.unique);
    if (name.empty()) return wxString();
    return wxFileName(folder, L".kelvorro-przerwany-" + name).GetFullPath();
}

bool SavePartial(const wxString& path, const PartialKey& key, const PartialRead& read) {
    const std::string head = Head(key, read.percent, read.body.size());
    // The digest has a line of its own after the head and does not cover itself. The body follows
    // unescaped and may hold newlines, as its length comes from the head.
    const std::string text = head + Digest(head, read.body) + "\n" + read.body;
    return WriteFileAtomically(path, text.data(), text.size(), true) == WriteResult::Ok;
}

PartialLoad LoadPartial(const wxString& path, const PartialKey& key, PartialRead& out, wxString& reason) {
    std::string text;
    const PartialLoad read = ReadAll(path, text, reason);
    if (read != PartialLoad::Loaded) return read;
    size_t at = 0;
    std::string magic, className, unique, size, percent, bodySize, digest;
    // The order must match the one Head writes, with the digest as the seventh line. Afterwards
    // `at` is the offset of the first body byte.
    if (!NextLine(text, at, magic) || !NextLine(text, at, className) || !NextLine(text, at, unique) ||
        !NextLine(text, at, size) || !NextLine(text, at, percent) || !NextLine(text, at, bodySize) ||
        !NextLine(text, at, digest))
        return PartialLoad::Unusable;
    // Numbers are compared as text, so only the exact form that Head writes is accepted. The body
    // length must equal what is left of the file, which catches both missing and added bytes.
    if (magic != kMagic || className != key.className.utf8_string() || unique != key.unique.utf8_string() ||
        size != std::to_string(key.size) || bodySize != std::to_string(text.size() - at))
        return PartialLoad::Unusable;
    std::string body = text.substr(at);
    const int share = std::atoi(percent.c_str());
    // Cuts off the digest line and its newline to get back the bytes that were hashed. With `at`
    // at 120 and a digest of 64 digits, the head is the first 55 bytes.
    const std::string head = text.substr(0, at - digest.size() - 1);
    if (digest != Digest(head, body) || share < 0 || share > 100) return PartialLoad::Unusable;
    // Set only after every check has passed, so a refused file leaves `out` unchanged.
    out.percent = share;
    out.body = std::move(body);
    return PartialLoad::Loaded;
}

bool PartialKeeper::Start(const wxString& folder, const PartialKey& readKey) {
    key = readKey;
    path = PartialPath(folder, key);
    // Counting from the start means the first unforced save comes no sooner than one full interval
    // later.
    lastKeptMs = NowMs();
    return !path.empty();
}

// Claims the save slot as well as testing for it: a true answer restarts the interval, also when
// forced. With the last one at 10000 ms, a call at 12999 is refused and one at 13000 accepted.
bool PartialKeeper::Due(bool force) {
    const int64_t now = NowMs();
    if (!force && now - lastKeptMs < kKeepEveryMs) return false;
    lastKeptMs = now;
    return true;
}

void PartialKeeper::Drop() {
    struct stat st;
    if (path.empty()) return;
    const std::string bytes = PathBytes(path);
    // lstat looks at the entry itself, so a symbolic link is seen as a link and left in place
    // instead of being judged by its target.
    if (lstat(bytes.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(bytes.c_str());
}
