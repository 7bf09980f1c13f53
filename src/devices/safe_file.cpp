/*
 * Saves a buffer so that the target's name leads to the old content or to the complete new
 * content. WriteFileAtomically fills and flushes a temporary file in the target's folder, then
 * renames it over the target or, without overwrite, hands it to PlaceNew. The order of write,
 * flush, rename and folder flush is what makes the save survive a crash. IsSafeFileName is a
 * separate check for names that callers build paths from.
 */
#include "safe_file.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The process's file-creation mask, read without changing it.
mode_t CurrentUmask() {
    FILE* f = std::fopen("/proc/self/status", "r");
    // The fallback when the file or its Umask line is absent. umask() itself reports the mask only
    // by setting a new one, which other threads would feel.
    mode_t mask = 022;
    if (!f) return mask;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        unsigned value = 0;
        if (std::sscanf(line, "Umask: %o", &value) == 1) {
            mask = static_cast<mode_t>(value);
            break;
        }
    }
    std::fclose(f);
    return mask;
}

// write may take part of the data, so the loop goes on from where it stopped. A result of zero
// counts as failure, or the loop could spin.
bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A rename is durable once the folder is flushed. Errors here do not change the save's result.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Moves the finished temporary file to the target without replacing an
// existing one: a hard link fails when the target exists.
WriteResult PlaceNew(const std::string& temp, const std::string& target) {
    if (::link(temp.c_str(), target.c_str()) == 0) {
        ::unlink(temp.c_str());
        return WriteResult::Ok;
    }
    if (errno == EEXIST) return WriteResult::Exists;
    // Filesystems without hard links: check, then rename.
    struct stat st;
    // lstat also sees a symbolic link whose target is gone, and counts it as existing.
    if (::lstat(target.c_str(), &st) == 0) return WriteResult::Exists;
    return ::rename(temp.c_str(), target.c_str()) == 0 ? WriteResult::Ok
                                                       : WriteResult::WriteFailed;
}
}  // namespace

WriteResult WriteFileAtomically(const wxString& path, const void* data, size_t size,
                                bool overwrite) {
    const std::string target = path.fn_str().data();
    const wxFileName name(path);
    // A bare name has no path part; without the dot the temporary file would land in the root
    // folder.
    const std::string folder = name.GetPath().empty() ? "." : std::string(name.GetPath().fn_str());
    struct stat st;
    if (!overwrite && ::lstat(target.c_str(), &st) == 0) return WriteResult::Exists;

    std::string temp = folder + "/." + std::string(name.GetFullName().fn_str()) + ".XXXXXX";
    // mkstemp writes the chosen name back into temp and creates the file with mode 0600. The
    // fchmod below gives it the usual mode: 0666 with mask 022 becomes 0644.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return WriteResult::CreateFailed;
    ::fchmod(fd, 0666 & ~CurrentUmask());
    // Flushed before the rename, or a crash could leave the new name on incomplete data.
    const bool written = WriteAll(fd, data, size) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temp.c_str());
        return WriteResult::WriteFailed;
    }
    WriteResult result = WriteResult::Ok;
    if (overwrite) {
        if (::rename(temp.c_str(), target.c_str()) != 0) result = WriteResult::WriteFailed;
    } else {
        result = PlaceNew(temp, target);
    }
    if (result != WriteResult::Ok) ::unlink(temp.c_str());
    SyncFolder(folder);
    return result;
}

bool IsSafeFileName(const wxString& name) {
    if (name.empty() || name[0] == '.') return false;
    for (const wxUniChar c : name) {
        const wxUniChar::value_type v = c.GetValue();
        if (v < 0x20 || v == 0x7F || (v >= 0x80 && v < 0xA0) || v == '/' || v == '\\')
            return false;
    }
    // Counted in UTF-8 bytes: 101 letters of two bytes each make 202 and are refused.
    return name.utf8_str().length() <= 200;
}
