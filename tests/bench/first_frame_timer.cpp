// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Times a program from its exec to the moment a file appears whose text
// contains a given line, watched from outside with inotify (no polling, so
// the watcher takes no processor time from the program it times). Prints
// the wall-clock milliseconds and the processor milliseconds the program had
// used by then (all its threads; on a busy machine the steadier figure), then
// ends the program with SIGTERM.
//   first_frame_timer FILE TEXT TIMEOUT_MS PROGRAM [ARGS...]
// Exit status 0 when the text appeared, 1 on timeout or failure.
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {
double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool FileHolds(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str().find(text) != std::string::npos;
}

// User and system time of the process so far, in milliseconds; -1 if unknown.
double ProcessorMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may hold blanks: count fields after it.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    // Fields 14 and 15 of the line, utime and stime; the state is field 3.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) ticks += std::atof(field.c_str());
    }
    const long perSecond = sysconf(_SC_CLK_TCK);
    return perSecond > 0 ? ticks * 1000.0 / static_cast<double>(perSecond) : -1;
}

void EndChild(pid_t child) {
    kill(child, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child) return;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: first_frame_timer FILE TEXT TIMEOUT_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string path = argv[1];
    const std::string text = argv[2];
    const double timeout = std::atof(argv[3]);
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    std::remove(path.c_str());
    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 ||
        inotify_add_watch(watch, directory.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        std::perror("inotify");
        return 1;
    }

    const double start = NowMs();
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        execv(argv[4], argv + 4);
        _exit(127);
    }

    double seen = -1;
    double processor = -1;
    alignas(inotify_event) char buffer[4096];
    while (seen < 0) {
        const double left = timeout - (NowMs() - start);
        if (left <= 0) break;
        pollfd wait = {watch, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t length = read(watch, buffer, sizeof buffer);
        if (length <= 0) continue;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            if (event->len > 0 && name == event->name && FileHolds(path, text)) {
                seen = NowMs() - start;
                processor = ProcessorMs(child);
                break;
            }
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        if (waitpid(child, nullptr, WNOHANG) == child) break;
    }
    if (seen < 0) {
        EndChild(child);
        std::fprintf(stderr, "first_frame_timer: no frame with the text within %.0f ms\n", timeout);
        return 1;
    }
    std::printf("%.1f %.0f\n", seen, processor);
    std::fflush(stdout);
    EndChild(child);
    return 0;
}
