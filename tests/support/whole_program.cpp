// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "whole_program.h"

// Before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

// The test process's own environment, the base that EnvironmentWith starts each child's from.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Windows come and go while we look at them; a vanished one is no failure.
int IgnoreXError(Display*, XErrorEvent*) {
    // Returning 0 lets Xlib carry on after a failed request instead of ending the process; queries
    // on a vanished window then just report failure to their caller.
    return 0;
}

using Clock = std::chrono::steady_clock;

// Starts `arguments` with `environment` and the given standard output and
// error; the argument and environment arrays are built before fork, so the
// child only calls what is safe after fork in a threaded process.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            int outFd, int errFd, int keepFd, int keepAs, const char* workingDirectory) {
    // The pointers point into the caller's strings, which live until Spawn returns; the child uses
    // them only up to exec. The trailing null ends each array, as execve needs.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // at() throws std::out_of_range on an empty argument list before anything is forked.
    const std::string& program = arguments.at(0);
    // A bare name such as "Xvfb" is looked up on PATH by execvpe; a name with a slash is run as
    // given.
    bool searchPath = program.find('/') == std::string::npos;

    pid_t pid = fork();
    // The parent gets the child's pid, or -1 when fork fails; only the child goes on.
    if (pid != 0) return pid;
    if (outFd >= 0) dup2(outFd, 1);
    if (errFd >= 0) dup2(errFd, 2);
    // Moves the kept descriptor to the number the child expects, e.g. the pipe's write end becomes
    // fd 9 for "-displayfd 9". The copy made by dup2 is not close-on-exec.
    if (keepFd >= 0 && keepFd != keepAs) dup2(keepFd, keepAs);
    // When the descriptor already has that number, dup2 would not run, so the O_CLOEXEC from pipe2
    // is cleared by hand.
    if (keepFd >= 0 && keepFd == keepAs) fcntl(keepAs, F_SETFD, 0);
    // 126 reports a failed chdir, and 127 below a failed exec; the parent reads them through
    // WaitStatus.
    if (workingDirectory && chdir(workingDirectory) != 0) _exit(126);
    if (searchPath)
        execvpe(program.c_str(), argv.data(), envp.data());
    else
        execve(program.c_str(), argv.data(), envp.data());
    // Reached only when exec failed. _exit skips the atexit handlers and stream buffers copied
    // from the parent.
    _exit(127);
}

// The inherited environment without `removed`, then `overrides` in order: a
// later entry replaces any earlier one of its name, so a caller's entry wins
// over the harness's own.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides,
                                         const std::vector<std::string>& removed) {
    // The name is everything before the first '='; an entry without one is its own name.
    auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (std::find(removed.begin(), removed.end(), nameOf(entry)) == removed.end())
            result.push_back(entry);
    }
    for (const std::string& o : overrides) {
        // Erases every inherited or earlier entry of that name, so overrides {"A=1", "A=2"} leave
        // only A=2, placed at the end.
        std::erase_if(result, [&](const std::string& entry) { return nameOf(entry) == nameOf(o); });
        result.push_back(o);
    }
    return result;
}

int WaitStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A signal maps to 128 plus its number, e.g. SIGKILL gives 137; a stopped or other status
    // gives -1.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::string Title(Display* display, XWindow window) {
    Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // Prefers _NET_WM_NAME as UTF8_STRING, up to 1024 32-bit units. When the property is missing
    // or of another type, it falls back to WM_NAME via XFetchName.
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data && type == utf8) {
        title.assign(reinterpret_cast<char*>(data), count);
    } else {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) title = name;
        if (name) XFree(name);
    }
    // Freed after both branches, since XGetWindowProperty can hand back data even when its type
    // did not match.
    if (data) XFree(data);
    return title;
}

std::vector<XWindow> Children(Display* display, XWindow window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // No children may come as no list at all.
    if (!XQueryTree(display, window, &root, &parent, &children, &count) || !children) return {};
    std::vector<XWindow> list(children, children + count);
    XFree(children);
    // XQueryTree lists children bottom to top, so the list is reversed.
    return {list.rbegin(), list.rend()};  // topmost first
}

// In a sanitizer build the leak check runs at exit, after Mesa has unloaded
// its software driver: leaks kept by the driver then come from an unknown
// module that no suppression can name. Preloading the driver keeps it mapped.
// GCC's sanitizer runtime is a shared library that has to stay first in the
// list; clang links its runtime into the program. Empty when the tests are no
// sanitizer build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// True when AddressSanitizer is compiled in, detected by GCC's macro or by clang's feature test.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::string SanitizerPreload() {
    // Scans the test process's own mappings for the path of GCC's shared ASan runtime and for the
    // directory that libc was loaded from, which holds dri/ beneath it.
    if (!kSanitized) return "";
    std::string runtime, libraryDir;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        size_t at = line.find('/');
        if (at == std::string::npos) continue;
        std::string path = line.substr(at);
        // The last matching line wins; all lines of one library share its path.
        if (path.find("/libasan.so") != std::string::npos) runtime = path;
        if (libraryDir.empty() && path.find("/libc.so") != std::string::npos)
            libraryDir = path.substr(0, path.rfind('/'));
    }
    std::string driver = libraryDir + "/dri/swrast_dri.so";
    // Without the driver only the runtime is returned, which is empty under clang.
    if (libraryDir.empty() || !fs::exists(driver)) return runtime;
    // Runtime first and the driver after it, separated by a space as LD_PRELOAD reads the list.
    return runtime.empty() ? driver : runtime + " " + driver;
}

// The built program, hard-linked (or copied) into `directory`.
std::string ProgramIn(const TempProgramDir& directory) {
    // The name is appended to directory.path as it stands, so that path has to end in a separator.
    std::string executable = directory.path + "numbolix";
    // An existing file is kept, so several programs started in one directory share it.
    if (!fs::exists(executable)) {
        std::error_code linkError;
        fs::create_hard_link(RuntimeDir() + "/numbolix", executable, linkError);
        // A hard link fails across file systems, and the file is then copied; a failing copy
        // throws fs::filesystem_error.
        if (linkError) fs::copy_file(RuntimeDir() + "/numbolix", executable);
    }
    return executable;
}

}  // namespace

// ---- XServer ------------------------------------------------------------------

XServer::XServer() {
    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of every child; Spawn hands only Xvfb the write end, as fd 9.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    constexpr int kDisplayFd = 9;
    pid = Spawn({"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0", "1280x1024x24",
                 "-nolisten", "tcp"},
                EnvironmentWith({}, {}), devNull, devNull, pipeFds[1], kDisplayFd, nullptr);
    // The parent's write end is closed so that read sees end of file if Xvfb dies before writing.
    close(pipeFds[1]);
    close(devNull);

    // Xvfb writes its display number once it accepts connections.
    std::string number;
    auto deadline = Clock::now() + std::chrono::seconds(20);
    // Reads until a newline arrives, polling in 100 ms steps for up to 20 s; end of file or a read
    // error stops early.
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[32];
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    // Without a full line, Xvfb is killed and reaped before the throw, so no process is left
    // behind.
    if (number.find('\n') == std::string::npos) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    // E.g. "1\n" gives the display ":1".
    display = ":" + number.substr(0, number.find('\n'));
    // Installed before the first connection, so a later query on a vanished window cannot end the
    // tests.
    XSetErrorHandler(IgnoreXError);
    connection = XOpenDisplay(display.c_str());
    if (!connection) throw std::runtime_error("cannot connect to " + display);
}

XServer::~XServer() {
    if (connection) XCloseDisplay(connection);
    // SIGTERM lets Xvfb shut down, and waitpid reaps it. After Kill, pid is -1, so it gets no
    // second signal.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
}

// SIGKILL at once; clearing connection and pid leaves the destructor nothing more to do.
void XServer::Kill() {
    if (connection) XCloseDisplay(connection);
    connection = nullptr;
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

std::vector<XWindow> XServer::FindWindows(const std::string& title) {
    std::vector<XWindow> found;
    // Looks two levels down, at the root's children and at their children, topmost first; deeper
    // windows are not found.
    for (XWindow top : Children(connection, DefaultRootWindow(connection))) {
        if (Title(connection, top) == title) found.push_back(top);
        for (XWindow child : Children(connection, top))
            if (Title(connection, child) == title) found.push_back(child);
    }
    return found;
}

XWindow XServer::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    // Polls every 20 ms, and the do loop looks once even with a zero timeout; 0 means no mapped
    // window by the deadline.
    do {
        for (XWindow w : FindWindows(title))
            if (Geometry(w).mapped) return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
    return 0;
}

WindowGeometry XServer::Geometry(XWindow window) {
    WindowGeometry g;
    XWindowAttributes attributes;
    // A failed attribute query, e.g. on a window that has gone, gives a default WindowGeometry.
    if (!XGetWindowAttributes(connection, window, &attributes)) return g;
    Window child = 0;
    // x and y are the window's origin in root coordinates, not relative to its parent.
    XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, &g.x, &g.y,
                          &child);
    g.width = attributes.width;
    g.height = attributes.height;
    // Only IsViewable counts: a window mapped under an unmapped parent is not mapped here.
    g.mapped = attributes.map_state == IsViewable;
    return g;
}

WindowGeometry XServer::WaitForPosition(XWindow window, int x, int y,
                                        std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    WindowGeometry g = Geometry(window);
    // Returns the last geometry seen, so after the deadline the caller compares the position
    // itself.
    while (!(g.x == x && g.y == y) && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        g = Geometry(window);
    }
    return g;
}

bool XServer::WaitForFocus(XWindow window, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    do {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(connection, &focus, &revert);
        // True only when the focus is exactly this window, not one of its children.
        if (focus == window) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (Clock::now() < deadline);
    return false;
}

void XServer::Focus(XWindow window) {
    XSetInputFocus(connection, window, RevertToParent, CurrentTime);
    // XSync waits until the server has handled the request, so keys sent next go to the new focus.
    XSync(connection, False);
}

void XServer::Key(const std::string& keys) {
    // 30 ms between keys, and each whitespace-separated word is one xdotool key, e.g. "ctrl+a
    // Return" gives two.
    std::vector<std::string> arguments{"xdotool", "key", "--delay", "30"};
    std::istringstream words(keys);
    for (std::string word; words >> word;) arguments.push_back(word);
    EXPECT_EQ(RunTool(arguments), 0) << "xdotool key " << keys;
}

void XServer::Type(const std::string& text) {
    // The text goes as a single argument, spaces included.
    EXPECT_EQ(RunTool({"xdotool", "type", "--delay", "30", text}), 0) << "xdotool type " << text;
}

void XServer::CloseWindow(XWindow window) {
    // The WM_PROTOCOLS/WM_DELETE_WINDOW client message that a window manager's close button sends;
    // with no event mask it goes to the window's owning client.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, window, False, NoEventMask, &event);
    XSync(connection, False);
}

int RunCommand(const std::vector<std::string>& arguments, std::string* output) {
    std::string capture =
        (std::filesystem::temp_directory_path() / "numbolix-command-XXXXXX").string();
    // mkostemp rewrites the XXXXXX in `capture` in place, which then names the file.
    const int fd = mkostemp(capture.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // The child's output and error both go to that one file, read only after the child has ended.
    const pid_t pid = Spawn(arguments, EnvironmentWith({}, {}), fd, fd, -1, -1, nullptr);
    close(fd);
    int status = 0;
    const bool waited = pid > 0 && waitpid(pid, &status, 0) == pid;
    if (output) *output = ReadFile(capture);
    // The file is removed after reading, whether or not the wait succeeded.
    unlink(capture.c_str());
    return waited ? WaitStatus(status) : -1;
}

int XServer::RunTool(const std::vector<std::string>& arguments) {
    // The tool inherits the test's output and error and gets DISPLAY for this server.
    pid_t tool =
        Spawn(arguments, EnvironmentWith({"DISPLAY=" + display}, {}), -1, -1, -1, -1, nullptr);
    int status = 0;
    if (tool < 0 || waitpid(tool, &status, 0) != tool) return -1;
    return WaitStatus(status);
}

// ---- RunningProgram ----------------------------------------------------------

RunningProgram::RunningProgram(XServer& xServer, const TempProgramDir& directory,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment)
    : RunningProgram(xServer, ProgramIn(directory), arguments, environment) {}

RunningProgram::RunningProgram(XServer& xServer, std::string programFile,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment)
    : server(xServer), executable(std::move(programFile)) {
    std::string pattern = (fs::temp_directory_path() / "numbolix-stderr-XXXXXX").string();
    // Standard error is kept in a temporary file until destruction, so Stderr can still read it
    // after the program has ended.
    int errFd = mkostemp(pattern.data(), O_CLOEXEC);
    if (errFd < 0) throw std::runtime_error("mkostemp failed");
    stderrPath = pattern;

    std::vector<std::string> commandLine{executable};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    // With the dummy audio driver the program needs no sound device.
    std::vector<std::string> overrides{"DISPLAY=" + server.display, "SDL_AUDIODRIVER=dummy"};
    // A sanitizer build of the program reports leaks of system libraries
    // unless it gets the suppressions the test runner would give it.
    if (std::string preload = SanitizerPreload(); !preload.empty()) {
        overrides.push_back("LD_PRELOAD=" + preload);
        // clang's symbolizer reads module paths in double quotes: a path that
        // holds one leaves it waiting for the rest for ever, and the program
        // with it. Leaks are still found, and named by module and offset.
        if (executable.find('"') != std::string::npos) {
            const char* options = std::getenv("ASAN_OPTIONS");
            overrides.push_back(std::string("ASAN_OPTIONS=") + (options ? options : "") +
                                ":symbolize=0");
        }
    }
    // An LSAN_OPTIONS that the caller already set is left as it is.
    if (!std::getenv("LSAN_OPTIONS"))
        overrides.push_back("LSAN_OPTIONS=suppressions=" + SourceDir() +
                            "/tests/lsan.supp:print_suppressions=0");
    // The caller's entries come last, so EnvironmentWith lets them replace the harness's own.
    overrides.insert(overrides.end(), environment.begin(), environment.end());
    // The box is part of what is tested: it is shown and closed by keys.
    pid = Spawn(commandLine, EnvironmentWith(overrides, {"NUMBOLIX_NO_MESSAGE_BOX"}), errFd, errFd,
                -1, -1, "/");
    close(errFd);
    // stderrPath is already set, so the destructor still unlinks the file when this throws.
    if (pid < 0) throw std::runtime_error("fork failed");
}

RunningProgram::~RunningProgram() {
    // Running reaps a program that has ended; only a live one is killed.
    if (Running()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (!stderrPath.empty()) unlink(stderrPath.c_str());
}

bool RunningProgram::Running() {
    // exitStatus stays -1 until the program is reaped; -2 marks WaitExit's kill, after which no
    // waitpid is made.
    if (exitStatus != -1 || pid <= 0) return false;
    int status = 0;
    // WNOHANG returns 0 while the child is alive.
    if (waitpid(pid, &status, WNOHANG) != pid) return true;
    exitStatus = WaitStatus(status);
    return false;
}

int RunningProgram::WaitExit(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    // Checks every 10 ms.
    while (Running()) {
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            // The caller gets -1, while exitStatus keeps -2 so later Running calls stop at once.
            exitStatus = -2;  // killed, not exited
            ADD_FAILURE() << "numbolix did not end within " << timeout.count()
                          << " ms; its standard error:\n"
                          << Stderr();
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return exitStatus;
}

int RunningProgram::RepeatUntilExit(const std::function<void()>& action,
                                    std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    // The action runs about every 250 ms, with exit checked every 10 ms in between.
    while (Running() && Clock::now() < deadline) {
        action();
        auto next = Clock::now() + std::chrono::milliseconds(250);
        while (Running() && Clock::now() < next)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A zero timeout makes WaitExit kill a program still running and record a failure.
    return WaitExit(std::chrono::milliseconds(0));
}

XWindow RunningProgram::WaitForWindow(std::chrono::milliseconds timeout) {
    XWindow window = MappedWindow(timeout);
    if (!window)
        ADD_FAILURE() << "no window titled \"" << kWindowTitle << "\"; standard error:\n"
                      << Stderr();
    return window;
}

XWindow RunningProgram::MappedWindow(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    // A program that ended will show no window any more.
    while (Running()) {
        for (XWindow w : server.FindWindows(kWindowTitle))
            if (server.Geometry(w).mapped) return w;
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

WindowGeometry RunningProgram::Geometry() {
    return server.Geometry(WaitForWindow());
}

XWindow RunningProgram::WindowForAction() {
    XWindow window = MappedWindow(std::chrono::seconds(20));
    // A program that has already ended is no failure here; the caller then just does nothing.
    if (!window && Running()) ADD_FAILURE() << "no window to act on; standard error:\n" << Stderr();
    return window;
}

void RunningProgram::Key(const std::string& keys) {
    XWindow window = WindowForAction();
    if (!window) return;
    // Focus comes first, since xdotool's keys reach whichever window holds the focus.
    server.Focus(window);
    server.Key(keys);
}

void RunningProgram::Type(const std::string& text) {
    XWindow window = WindowForAction();
    if (!window) return;
    server.Focus(window);
    server.Type(text);
}

void RunningProgram::CloseWindow() {
    XWindow window = WindowForAction();
    if (window) server.CloseWindow(window);
}

bool RunningProgram::DismissMessageBox(const std::string& key) {
    // The message box is found as a window titled with the executable's path.
    XWindow box = server.WaitForWindow(executable);
    if (!box) return false;
    // Keys are sent only once the box holds the focus, so they cannot reach the main window.
    if (!server.WaitForFocus(box)) return false;
    server.Key(key);
    return true;
}

std::string RunningProgram::Stderr() const {
    // Read whole on every call, so it shows all that was written so far, even while the program
    // runs.
    std::ifstream in(stderrPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}
