// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
/* Preloaded faults at the system call.
 *
 * Kills: SIGKILLs a writer process at the K-th file step (a write to a file,
 * an fsync or fdatasync, a rename), just before that call or, with a
 * trailing "+", just after it. NUMBOLIX_KILL_STEP=K or K+. Standard input,
 * output and error are not counted. NUMBOLIX_KILL_STEP=0 kills nowhere and
 * only lists the steps.
 *
 * A full disk: while NumbolixFullDisk(folder) is set in the process (a test
 * finds it with dlsym), a write into a file below that folder fails as on a
 * full tmpfs: it fills what is left of the file's last page (a short write),
 * and with no room left it fails with ENOSPC. Needs no mount, so no root. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static long killAt = -1;
static int killAfter = 0;
static long steps = 0;

typedef ssize_t (*WriteCall)(int, const void*, size_t);

/* Looked up at the first call: a sanitizer may write before constructors run. */
static ssize_t RealWrite(int fd, const void* buffer, size_t size) {
    static WriteCall real;
    if (!real) real = (WriteCall)dlsym(RTLD_NEXT, "write");
    return real(fd, buffer, size);
}

/* The full disk's folder with its trailing "/"; empty when none is full. */
static char fullFolder[PATH_MAX + 1];

__attribute__((constructor)) static void ReadStep(void) {
    const char* setting = getenv("NUMBOLIX_KILL_STEP");
    if (!setting || !*setting) return;
    char* end = NULL;
    killAt = strtol(setting, &end, 10);
    killAfter = end && *end == '+';
}

/* The folder (an absolute path, no link in it) is full from now on; NULL or
 * "" gives its space back. 1 when set, 0 for a path too long to hold. */
__attribute__((visibility("default"))) int NumbolixFullDisk(const char* folder) {
    if (!folder || !*folder) {
        fullFolder[0] = '\0';
        return 1;
    }
    size_t length = strlen(folder);
    if (length + 2 > sizeof fullFolder) return 0;
    memcpy(fullFolder, folder, length);
    if (folder[length - 1] != '/') fullFolder[length++] = '/';
    fullFolder[length] = '\0';
    return 1;
}

/* The bytes a write to `fd` may still put on the full disk: what is left of
 * the file's last page from the write's position on; -1 when the file does
 * not lie on it. */
static long RoomOnFullDisk(int fd) {
    if (!fullFolder[0]) return -1;
    char link[64];
    char target[PATH_MAX + 1];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0) return -1;
    target[length] = '\0';
    if (strncmp(target, fullFolder, strlen(fullFolder)) != 0) return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    int flags = fcntl(fd, F_GETFL);
    off_t at = flags >= 0 && (flags & O_APPEND) ? info.st_size : lseek(fd, 0, SEEK_CUR);
    long page = sysconf(_SC_PAGESIZE);
    off_t taken = (info.st_size + page - 1) / page * page;
    return at >= 0 && at < taken ? (long)(taken - at) : 0;
}

/* Each step is named on standard error first, so the test can tell which
 * call the kill came before or after. */
static long Before(const char* name) {
    long step = ++steps;
    if (killAt >= 0) {
        char line[64];
        int length = snprintf(line, sizeof line, "%ld %s\n", step, name);
        if (length > 0) (void)RealWrite(2, line, (size_t)length);
    }
    if (step == killAt && !killAfter) raise(SIGKILL);
    return step;
}

static void After(long step) {
    if (step == killAt && killAfter) raise(SIGKILL);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    if (fd <= 2) return RealWrite(fd, buffer, size);
    long step = Before("write");
    long room = size > 0 ? RoomOnFullDisk(fd) : -1;
    ssize_t result;
    if (room == 0) {
        errno = ENOSPC;
        result = -1;
    } else {
        result = RealWrite(fd, buffer, room > 0 && (size_t)room < size ? (size_t)room : size);
    }
    After(step);
    return result;
}

int fsync(int fd) {
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    long step = Before("fsync");
    int result = real(fd);
    After(step);
    return result;
}

int fdatasync(int fd) {
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    long step = Before("fdatasync");
    int result = real(fd);
    After(step);
    return result;
}

int rename(const char* from, const char* to) {
    int (*real)(const char*, const char*) =
        (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    long step = Before("rename");
    int result = real(from, to);
    After(step);
    return result;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    int (*real)(int, const char*, int, const char*) =
        (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    long step = Before("renameat");
    int result = real(fromDir, from, toDir, to);
    After(step);
    return result;
}
