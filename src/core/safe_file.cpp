/*
 * Saves data so that the target path shows either its old content or the complete new one. Open
 * checks the target and creates a uniquely named temporary file beside it, Write appends to that
 * file, and Commit syncs it, closes it and moves it into place, so the calls must come in that
 * order. The descriptor and the temporary name carry the state between them, and the destructor
 * cleans up whatever is still held. The name helpers turn arbitrary text into a usable file name,
 * and the folder check reuses Open as its test.
 */
#include "safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>

#include <cerrno>
#include <string>

namespace {

// "a/b.txt" gives "a", "/b.txt" gives "/" and a bare "b.txt" gives ".", so the result can always
// be opened as a folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Read-only by its mode bits too, so the file's flag is honoured even for root.
bool IsReplaceable(const std::string& path, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return access(path.c_str(), W_OK) == 0;
}

void SyncFolder(const std::string& folder) {
    const int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    // The rename has happened; a folder that cannot be synced keeps it anyway.
    (void)fsync(dfd);
    close(dfd);
}

// A hard link fails when the target exists, so a file that appeared while we
// wrote is never replaced; filesystems without hard links check, then rename.
WriteResult PlaceNew(const std::string& temp, const std::string& target) {
    // Both names refer to the same file until the temporary one is unlinked, so the target appears
    // with its full content at once.
    if (link(temp.c_str(), target.c_str()) == 0) {
        unlink(temp.c_str());
        return WriteResult::Ok;
    }
    // errno is tested before lstat, which could overwrite it.
    if (errno == EEXIST) return WriteResult::Exists;
    struct stat st;
    // lstat rather than stat, so a symbolic link whose destination is missing still counts as an
    // existing target.
    if (lstat(target.c_str(), &st) == 0) return WriteResult::Exists;
    return rename(temp.c_str(), target.c_str()) == 0 ? WriteResult::Ok : WriteResult::WriteFailed;
}

}  // namespace

SafeFileWriter::SafeFileWriter(const wxString& target, bool overwrite) : overwrite_(overwrite) {
    const wxScopedCharBuffer bytes = target.utf8_str();
    target_.assign(bytes.data(), bytes.length());
}

SafeFileWriter::~SafeFileWriter() {
    if (fd_ >= 0) close(fd_);
    // temp_ is non-empty only between a successful Open and a successful Commit, so a committed
    // file is never touched here.
    if (!temp_.empty()) unlink(temp_.c_str());
}

WriteResult SafeFileWriter::Open() {
    if (target_.empty()) return WriteResult::CreateFailed;
    struct stat st;
    if (lstat(target_.c_str(), &st) == 0) {
        if (!overwrite_) return WriteResult::Exists;
        // A symbolic link is replaced by the file, as deleting it would.
        if (!S_ISLNK(st.st_mode) && !IsReplaceable(target_, st)) return WriteResult::NoAccess;
    }
    // For target "/d/a.txt" and process 42 the first name tried is "/d/.a.txt.42.0.tmp". Staying
    // in the target's folder lets the later link or rename work without crossing file systems.
    const std::string base = FolderOf(target_) + "/." + NameOf(target_) + "." +
                             std::to_string(static_cast<long>(getpid())) + ".";
    for (int n = 0; n < 100; ++n) {
        const std::string name = base + std::to_string(n) + ".tmp";
        // O_EXCL makes a name that is already taken fail instead of opening someone else's file;
        // the umask reduces the 0666.
        fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temp_ = name;
            return WriteResult::Ok;
        }
        // Only a taken name is worth another number; other errors, such as a missing folder, would
        // repeat.
        if (errno != EEXIST) break;
    }
    return WriteResult::CreateFailed;
}

bool SafeFileWriter::Write(const void* data, size_t size) {
    // A failure is remembered, so a later Write cannot continue after a gap and Commit refuses the
    // file.
    if (fd_ < 0 || writeFailed_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            writeFailed_ = true;
            return false;
        }
        // write may accept fewer bytes than asked, so the loop moves on by what was taken: 10
        // bytes with 4 accepted leaves 6 for the next round.
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

WriteResult SafeFileWriter::Commit() {
    if (fd_ < 0 || writeFailed_) return WriteResult::WriteFailed;
    const bool synced = fsync(fd_) == 0;
    // Closed even when the sync failed, and fd_ is reset straight after so the destructor does not
    // close the same number twice.
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) return WriteResult::WriteFailed;
    WriteResult result = WriteResult::Ok;
    if (overwrite_) {
        if (rename(temp_.c_str(), target_.c_str()) != 0) result = WriteResult::WriteFailed;
    } else {
        result = PlaceNew(temp_, target_);
    }
    if (result == WriteResult::Ok) {
        // Clearing the name tells the destructor there is nothing left to remove.
        temp_.clear();
        SyncFolder(FolderOf(target_));
    }
    return result;
}

WriteResult WriteFileAtomically(const wxString& path, const void* data, size_t size,
                                bool overwrite) {
    // Each early return below leaves the cleanup to this object's destructor.
    SafeFileWriter file(path, overwrite);
    const WriteResult opened = file.Open();
    if (opened != WriteResult::Ok) return opened;
    if (!file.Write(data, size)) return WriteResult::WriteFailed;
    return file.Commit();
}

namespace {

constexpr size_t kMaxNameBytes = 200;

bool IsUnsafeChar(wxUniChar::value_type v) {
    return v < 0x20 || v == 0x7F || (v >= 0x80 && v < 0xA0) || v == '/' || v == '\\';
}

}  // namespace

bool IsSafeFileName(const wxString& name) {
    if (name.empty() || name[0] == '.') return false;
    for (const wxUniChar c : name)
        if (IsUnsafeChar(c.GetValue())) return false;
    return name.utf8_str().length() <= kMaxNameBytes;
}

wxString SafeFileNameOf(const wxString& name) {
    if (name.empty() || IsSafeFileName(name)) return name;
    wxString safe;
    size_t bytes = 0;
    for (const wxUniChar c : name) {
        // safe is empty only for the first character, so "..a" becomes "_.a".
        const wxString one = IsUnsafeChar(c.GetValue()) || (safe.empty() && c == '.') ? wxString(L"_") : wxString(c);
        // Whole characters only, so the cut never splits a UTF-8 sequence.
        bytes += one.utf8_str().length();
        // The count is in UTF-8 bytes, not characters: 150 two-byte letters are cut to 100.
        if (bytes > kMaxNameBytes) break;
        safe += one;
    }
    return safe;
}

bool PrepareWritableFolder(const wxString& folder) {
    wxLogNull quiet;  // the caller says what failed, in its own words
    if (!wxFileName::DirExists(folder) &&
        !wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL))
        return false;
    const wxString probe = wxFileName(folder, wxS(".kelvorro-probe")).GetFullPath();
    // Commit is never called, so the probe's own name does not appear in the folder.
    SafeFileWriter file(probe);
    // Open makes the temporary file; the writer removes it again.
    return file.Open() == WriteResult::Ok;
}
