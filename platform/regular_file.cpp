#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform.h"

bool Platform_ReadRegularFile(const std::string& path, size_t maxBytes,
                              std::vector<unsigned char>& bytes) {
    bytes.clear();
    // Non-blocking, so that a FIFO or a device named here never holds the
    // program up; the fstat below turns both away before anything is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) > maxBytes) {
        close(fd);
        return false;
    }
    bytes.reserve(static_cast<size_t>(info.st_size));
    unsigned char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        // A file still growing past the cap counts as too large.
        if (static_cast<size_t>(n) > maxBytes - bytes.size()) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    close(fd);
    if (!ok) bytes.clear();
    return ok;
}
