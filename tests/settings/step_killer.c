// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
/* Preloaded into a writer process: SIGKILLs it at the K-th file step (a
 * write to a file, an fsync or fdatasync, a rename), just before that call
 * or, with a trailing "+", just after it. NUMBOLIX_KILL_STEP=K or K+.
 * Standard input, output and error are not counted. NUMBOLIX_KILL_STEP=0
 * kills nowhere and only lists the steps. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static long killAt = -1;
static int killAfter = 0;
static long steps = 0;

__attribute__((constructor)) static void ReadStep(void) {
    const char* setting = getenv("NUMBOLIX_KILL_STEP");
    if (!setting || !*setting) return;
    char* end = NULL;
    killAt = strtol(setting, &end, 10);
    killAfter = end && *end == '+';
}

/* Each step is named on standard error first, so the test can tell which
 * call the kill came before or after. */
static long Before(const char* name) {
    long step = ++steps;
    if (killAt >= 0) {
        char line[64];
        int length = snprintf(line, sizeof line, "%ld %s\n", step, name);
        ssize_t (*real)(int, const void*, size_t) =
            (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
        if (length > 0) (void)real(2, line, (size_t)length);
    }
    if (step == killAt && !killAfter) raise(SIGKILL);
    return step;
}

static void After(long step) {
    if (step == killAt && killAfter) raise(SIGKILL);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    ssize_t (*real)(int, const void*, size_t) =
        (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (fd <= 2) return real(fd, buffer, size);
    long step = Before("write");
    ssize_t result = real(fd, buffer, size);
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
