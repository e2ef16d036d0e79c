// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
/* Preloaded into the trainer by the power-cut check: every mutating file call
 * under NUMBOLIX_POWERCUT_ROOT (an absolute folder ending in "/") goes, once
 * it succeeded, as one line into NUMBOLIX_POWERCUT_LOG, in the order the
 * calls returned. Paths are relative to the root; written bytes in hex.
 *
 *   mkdir P | create P | trunc P SIZE | write P OFFSET HEX | fsync P |
 *   fdatasync P | rename A B | link A B | unlink P | chmod P
 *
 * A call the C library makes for itself (stdio) passes by; the check finds
 * such a write by comparing the replayed end with the real folder.
 * NUMBOLIX_POWERCUT_PLANT=folder-sync or file-sync plants a fault: that kind
 * of sync is skipped (it returns 0 as if done), and so not recorded. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#define MAX_FDS 4096

static const char* root = NULL;
static size_t rootLength = 0;
static int logFd = -1;
static int plant = 0; /* 1: folder syncs skipped, 2: file syncs skipped */
static char* paths[MAX_FDS];
static int appending[MAX_FDS];

/* The definition a stand-in below passes the call on to: the C library's. */
#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

static ssize_t RealWrite(int fd, const void* bytes, size_t size) {
    static __typeof__(&write) real = NULL;
    if (!real) real = NEXT(write);
    return real(fd, bytes, size);
}

__attribute__((constructor)) static void Start(void) {
    root = getenv("NUMBOLIX_POWERCUT_ROOT");
    const char* log = getenv("NUMBOLIX_POWERCUT_LOG");
    if (!root || root[0] != '/' || !log) {
        root = NULL;
        return;
    }
    rootLength = strlen(root);
    logFd = NEXT(open)(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    const char* planted = getenv("NUMBOLIX_POWERCUT_PLANT");
    if (planted && strcmp(planted, "folder-sync") == 0) plant = 1;
    if (planted && strcmp(planted, "file-sync") == 0) plant = 2;
}

/* The path below the root, or NULL for one outside it. A relative path is
 * taken from the working folder. */
static const char* Below(const char* path, char* buffer) {
    if (!root || !path) return NULL;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd)) return NULL;
        if ((size_t)snprintf(buffer, PATH_MAX, "%s/%s", cwd, path) >= PATH_MAX) return NULL;
        path = buffer;
    }
    /* The root itself, named without its slash. */
    if (strncmp(path, root, rootLength - 1) == 0 && path[rootLength - 1] == '\0') return ".";
    if (strncmp(path, root, rootLength) != 0) return NULL;
    return path[rootLength] ? path + rootLength : ".";
}

static void Emit(const char* text, size_t length) {
    if (logFd < 0) return;
    int saved = errno;
    while (length > 0) {
        ssize_t n = RealWrite(logFd, text, length);
        if (n <= 0) break;
        text += n;
        length -= (size_t)n;
    }
    errno = saved;
}

static void Line(const char* format, ...) {
    char line[2 * PATH_MAX + 64];
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length > 0 && (size_t)length < sizeof line) Emit(line, (size_t)length);
}

static void Track(int fd, const char* relative, int flags) {
    if (fd < 0 || fd >= MAX_FDS) return;
    free(paths[fd]);
    paths[fd] = relative ? strdup(relative) : NULL;
    appending[fd] = (flags & O_APPEND) != 0;
}

static const char* PathOf(int fd) {
    return fd >= 0 && fd < MAX_FDS ? paths[fd] : NULL;
}

static void WriteLine(const char* path, long long offset, const void* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    char head[PATH_MAX + 64];
    int length = snprintf(head, sizeof head, "write %s %lld ", path, offset);
    if (length <= 0 || (size_t)length >= sizeof head) return;
    size_t total = (size_t)length + 2 * size + 1;
    char* line = malloc(total);
    if (!line) return;
    memcpy(line, head, (size_t)length);
    const unsigned char* in = bytes;
    for (size_t i = 0; i < size; ++i) {
        line[length + 2 * i] = digits[in[i] >> 4];
        line[length + 2 * i + 1] = digits[in[i] & 15];
    }
    line[total - 1] = '\n';
    Emit(line, total);
    free(line);
}

static int OpenCommon(int folder, const char* path, int flags, mode_t mode, int at) {
    char buffer[PATH_MAX];
    const char* relative = folder == AT_FDCWD ? Below(path, buffer) : NULL;
    int existed = 0;
    struct stat info;
    if (relative && (flags & O_CREAT)) existed = lstat(path, &info) == 0;
    int fd = at ? NEXT(openat)(folder, path, flags, mode) : NEXT(open)(path, flags, mode);
    if (fd >= 0 && fd < MAX_FDS) {
        Track(fd, relative, flags);
        if (relative) {
            if ((flags & O_CREAT) && !existed) Line("create %s\n", relative);
            if ((flags & O_TRUNC) && existed) Line("trunc %s 0\n", relative);
        }
    }
    return fd;
}

/* The mode argument comes only with O_CREAT or O_TMPFILE. */
#define MODE_AFTER(flags, mode)                                                  \
    do {                                                                         \
        va_list arguments;                                                       \
        va_start(arguments, flags);                                              \
        if ((flags) & (O_CREAT | __O_TMPFILE)) mode = va_arg(arguments, mode_t); \
        va_end(arguments);                                                       \
    } while (0)

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    MODE_AFTER(flags, mode);
    return OpenCommon(AT_FDCWD, path, flags, mode, 0);
}
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int openat(int folder, const char* path, int flags, ...) {
    mode_t mode = 0;
    MODE_AFTER(flags, mode);
    return OpenCommon(folder, path, flags, mode, 1);
}
int openat64(int folder, const char* path, int flags, ...) __attribute__((alias("openat")));

int creat(const char* path, mode_t mode) {
    return OpenCommon(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode, 0);
}

int close(int fd) {
    Track(fd, NULL, 0);
    return NEXT(close)(fd);
}

static long long OffsetBefore(int fd) {
    if (fd >= 0 && fd < MAX_FDS && appending[fd]) {
        struct stat info;
        return fstat(fd, &info) == 0 ? (long long)info.st_size : -1;
    }
    return (long long)lseek(fd, 0, SEEK_CUR);
}

ssize_t write(int fd, const void* bytes, size_t size) {
    const char* path = PathOf(fd);
    long long offset = path ? OffsetBefore(fd) : 0;
    ssize_t written = RealWrite(fd, bytes, size);
    if (path && written > 0) WriteLine(path, offset, bytes, (size_t)written);
    return written;
}

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
    ssize_t written = NEXT(pwrite)(fd, bytes, size, offset);
    if (PathOf(fd) && written > 0) WriteLine(PathOf(fd), (long long)offset, bytes, (size_t)written);
    return written;
}
ssize_t pwrite64(int fd, const void* bytes, size_t size, off_t offset)
    __attribute__((alias("pwrite")));

ssize_t writev(int fd, const struct iovec* parts, int count) {
    const char* path = PathOf(fd);
    long long offset = path ? OffsetBefore(fd) : 0;
    ssize_t written = NEXT(writev)(fd, parts, count);
    for (int i = 0; path && written > 0 && i < count; ++i) {
        size_t part = parts[i].iov_len < (size_t)written ? parts[i].iov_len : (size_t)written;
        WriteLine(path, offset, parts[i].iov_base, part);
        offset += (long long)part;
        written -= (ssize_t)part;
    }
    return written;
}

static int IsFolder(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

/* fsync and fdatasync; a planted fault skips the kind it names. */
static int Sync(int fd, int (*real)(int), const char* kind) {
    const char* path = PathOf(fd);
    if (path && plant == (IsFolder(fd) ? 1 : 2)) return 0;
    int result = real(fd);
    if (path && result == 0) Line("%s %s\n", kind, path);
    return result;
}

int fsync(int fd) {
    return Sync(fd, NEXT(fsync), "fsync");
}

int fdatasync(int fd) {
    return Sync(fd, NEXT(fdatasync), "fdatasync");
}

int ftruncate(int fd, off_t size) {
    int result = NEXT(ftruncate)(fd, size);
    if (PathOf(fd) && result == 0) Line("trunc %s %lld\n", PathOf(fd), (long long)size);
    return result;
}
int ftruncate64(int fd, off_t size) __attribute__((alias("ftruncate")));

int truncate(const char* path, off_t size) {
    char buffer[PATH_MAX];
    const char* relative = Below(path, buffer);
    int result = NEXT(truncate)(path, size);
    if (relative && result == 0) Line("trunc %s %lld\n", relative, (long long)size);
    return result;
}

/* A call on two names that returned `result`; names relative to a folder
 * descriptor are the program's none of ours and pass by. */
static int TwoPaths(const char* kind, int fromFolder, const char* from, int toFolder,
                    const char* to, int result) {
    char fromBuffer[PATH_MAX], toBuffer[PATH_MAX];
    if (result != 0 || fromFolder != AT_FDCWD || toFolder != AT_FDCWD) return result;
    const char* a = Below(from, fromBuffer);
    const char* b = Below(to, toBuffer);
    /* A name moved in from outside counts as made here, one moved out as removed. */
    if (a && b)
        Line("%s %s %s\n", kind, a, b);
    else if (b)
        Line("create %s\n", b);
    else if (a)
        Line("unlink %s\n", a);
    return result;
}

int rename(const char* from, const char* to) {
    return TwoPaths("rename", AT_FDCWD, from, AT_FDCWD, to, NEXT(rename)(from, to));
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    return TwoPaths("rename", fromFolder, from, toFolder, to,
                    NEXT(renameat)(fromFolder, from, toFolder, to));
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    return TwoPaths("rename", fromFolder, from, toFolder, to,
                    NEXT(renameat2)(fromFolder, from, toFolder, to, flags));
}

int link(const char* from, const char* to) {
    return TwoPaths("link", AT_FDCWD, from, AT_FDCWD, to, NEXT(link)(from, to));
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    return TwoPaths("link", fromFolder, from, toFolder, to,
                    NEXT(linkat)(fromFolder, from, toFolder, to, flags));
}

/* A call on one name that returned `result`. */
static int OnePath(const char* kind, const char* path, int result) {
    char buffer[PATH_MAX];
    const char* relative = Below(path, buffer);
    if (relative && result == 0) Line("%s %s\n", kind, relative);
    return result;
}

int unlink(const char* path) {
    return OnePath("unlink", path, NEXT(unlink)(path));
}

int rmdir(const char* path) {
    return OnePath("unlink", path, NEXT(rmdir)(path));
}

/* The start-up's cleanup removes temporaries by their folder's descriptor. */
int unlinkat(int folder, const char* path, int flags) {
    char full[PATH_MAX] = "";
    if (folder != AT_FDCWD && path[0] != '/') {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
        ssize_t n = readlink(link, full, sizeof full - 2);
        if (n > 0) {
            full[n] = '\0';
            strncat(full, "/", sizeof full - strlen(full) - 1);
            strncat(full, path, sizeof full - strlen(full) - 1);
        } else {
            full[0] = '\0';
        }
    } else {
        snprintf(full, sizeof full, "%s", path);
    }
    int result = NEXT(unlinkat)(folder, path, flags);
    return full[0] ? OnePath("unlink", full, result) : result;
}

int mkdir(const char* path, mode_t mode) {
    return OnePath("mkdir", path, NEXT(mkdir)(path, mode));
}

/* Modes and owners are not modelled; the call says the file is known. */
static int OnFile(int fd, int result) {
    if (PathOf(fd) && result == 0) Line("chmod %s\n", PathOf(fd));
    return result;
}

int fchmod(int fd, mode_t mode) {
    return OnFile(fd, NEXT(fchmod)(fd, mode));
}

int fchown(int fd, uid_t owner, gid_t group) {
    return OnFile(fd, NEXT(fchown)(fd, owner, group));
}
