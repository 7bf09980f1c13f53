// Loaded into kelvorro-cli with LD_PRELOAD by the save tests. An fsync of a
// data file's temporary file (".NAME.fm.PID.N.tmp") first creates the file
// named by KELVORRO_TEST_SAVE_MARK, then waits KELVORRO_TEST_SAVE_MS, as a
// slow USB stick or network folder would; with KELVORRO_TEST_SAVE_FAILS set
// it fails, as a full or broken medium does. Other files pass untouched.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

bool IsDataTempFile(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = '\0';
    return std::strstr(path, ".fm.") && std::strstr(path, ".tmp");
}

}  // namespace

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    if (IsDataTempFile(fd)) {
        if (const char* mark = std::getenv("KELVORRO_TEST_SAVE_MARK")) {
            const int m = open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (m >= 0) close(m);
        }
        if (const char* ms = std::getenv("KELVORRO_TEST_SAVE_MS"))
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
        if (std::getenv("KELVORRO_TEST_SAVE_FAILS")) {
            errno = EIO;
            return -1;
        }
    }
    return real(fd);
}
