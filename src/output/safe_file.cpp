/*
 * Writes new content beside the target and swaps it in by rename. The calls go Open, Write as
 * often as needed, then Commit; when one fails the target is left alone and the destructor removes
 * the temporary file. temp_ is set only while there is such a file to remove, and targetExisted_
 * decides which error a failed create or rename gives.
 */
#include "safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// A bare name gives ".", and "/x" gives "/", where a plain cut would leave an empty folder.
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

}  // namespace

SafeFileWriter::SafeFileWriter(const wxString& target) {
    const wxScopedCharBuffer bytes = target.utf8_str();
    target_.assign(bytes.data(), bytes.length());
}

SafeFileWriter::~SafeFileWriter() {
    if (fd_ >= 0) close(fd_);
    if (!temp_.empty()) unlink(temp_.c_str());
}

SaveResult SafeFileWriter::FailureResult() const {
    return targetExisted_ ? SaveResult::NoAccess : SaveResult::CannotCreate;
}

SaveResult SafeFileWriter::Open() {
    if (target_.empty()) return SaveResult::CannotCreate;
    struct stat st;
    if (lstat(target_.c_str(), &st) == 0) {
        targetExisted_ = true;
        // A symbolic link is replaced by the file, as deleting it would.
        if (!S_ISLNK(st.st_mode) && !IsReplaceable(target_, st)) return SaveResult::NoAccess;
    }
    // The same folder keeps both names on one file system, as rename needs. /a/r.txt in process 42
    // gives /a/.r.txt.42.0.tmp first.
    const std::string base = FolderOf(target_) + "/." + NameOf(target_) + "." +
                             std::to_string(static_cast<long>(getpid())) + ".";
    for (int n = 0; n < 100; ++n) {
        const std::string name = base + std::to_string(n) + ".tmp";
        // O_EXCL refuses a name already in use; only then is the next number tried, up to 99.
        fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temp_ = name;
            return SaveResult::Saved;
        }
        if (errno != EEXIST) break;
    }
    return FailureResult();
}

bool SafeFileWriter::Write(const void* data, size_t size) {
    if (fd_ < 0 || writeFailed_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // write may take just a part, so the loop goes on from there. An interrupted call is
        // repeated, and a result of 0 counts as failure so the loop cannot spin.
        const ssize_t n = write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            writeFailed_ = true;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

SaveResult SafeFileWriter::Commit() {
    if (fd_ < 0 || writeFailed_) return SaveResult::CannotCreate;
    // Synced before the rename, so the target's name does not come to stand for data still missing
    // on disk.
    const bool synced = fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) return SaveResult::CannotCreate;
    if (rename(temp_.c_str(), target_.c_str()) != 0) return FailureResult();
    // The temporary name is gone now; clearing it keeps the destructor from unlinking it.
    temp_.clear();
    SyncFolder(FolderOf(target_));
    return SaveResult::Saved;
}
