// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "devtools_pipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "program_dir.h"

namespace {
// Long enough for a cold start on a busy two-core machine.
constexpr int kWaitMilliseconds = 60000;
}  // namespace

// Makes a fresh folder for the browser's profile and stderr, starts the browser on two pipes, then
// attaches to its page target. Every failure is reported with ADD_FAILURE and not thrown, so with
// pid still -1 each Send returns "".
Chromium::Chromium() {
    // mkdtemp fills in the six X in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/numbolix-chromium-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        ADD_FAILURE() << "no temporary folder";
        return;
    }
    // profile is set only after mkdtemp succeeds, and the destructor removes the folder only when
    // profile is non-empty.
    profile = pattern;
    stderrPath = profile + "/stderr";
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        ADD_FAILURE() << "no pipes";
        return;
    }
    // If fork fails, pid is -1 and the parent goes on: Send then returns "" and the empty
    // sessionId below reports the failure.
    pid = fork();
    if (pid == 0) {
        // The browser reads commands on descriptor 3, writes replies on 4.
        dup2(in[0], 3);
        dup2(out[1], 4);
        // stderr goes to a file in the temporary folder, so that stderrText can show why the
        // browser failed after it has exited.
        const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        const std::string dataDir = "--user-data-dir=" + profile + "/profile";
        // As root it needs --no-sandbox; the rest keeps it off the network,
        // where it would wait for answers that never come.
        execlp("chromium", "chromium", "--headless", "--no-sandbox", "--disable-gpu",
               "--no-first-run", "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--disable-quic", "--hide-scrollbars", dataDir.c_str(),
               "--remote-debugging-pipe", "about:blank", nullptr);
        // This line is reached only when execlp fails. _exit skips the exit handlers of the forked
        // copy of the test, and 127 follows the shell's code for a command that was not found.
        _exit(127);
    }
    // The parent closes the child's ends of the pipes, so a read on replies sees end-of-file once
    // the browser exits instead of waiting on a write end of its own.
    close(in[0]);
    close(out[1]);
    commands = in[1];
    replies = out[0];
    // Close-on-exec keeps any later fork and exec from inheriting these pipe ends.
    fcntl(commands, F_SETFD, FD_CLOEXEC);
    fcntl(replies, F_SETFD, FD_CLOEXEC);

    // Searching back with rfind from the page's type field finds the targetId of that same entry,
    // as long as targetId comes before type in the entry.
    const std::string targets = Send("Target.getTargets", "{}", false);
    const size_t page = targets.find("\"type\":\"page\"");
    const std::string id =
        JsonString(targets.substr(targets.rfind("\"targetId\"", page)), "targetId");
    const std::string attached =
        Send("Target.attachToTarget", "{\"targetId\":\"" + id + "\",\"flatten\":true}", false);
    // Because of flatten, the page's replies come back on this same pipe, and Send adds this
    // sessionId to each Page command.
    sessionId = JsonString(attached, "sessionId");
    if (sessionId.empty()) ADD_FAILURE() << "no page to attach to: " << targets << attached;
}

Chromium::~Chromium() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (commands >= 0) close(commands);
    if (replies >= 0) close(replies);
    std::error_code ignored;
    if (!profile.empty()) std::filesystem::remove_all(profile, ignored);
}

std::string Chromium::stderrText() const {
    return ReadFile(stderrPath);
}

std::string Chromium::Page(const std::string& method, const std::string& params) {
    return Send(method, params, true);
}

// Each message goes out as JSON ending in a NUL byte, with an id that grows from 1. A message
// counts as the reply when it starts with its id. Every other message that arrives first is kept
// in events.
std::string Chromium::Send(const std::string& method, const std::string& params, bool toPage) {
    if (pid <= 0) return "";
    const int id = ++nextId;
    std::string message =
        "{\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + params;
    if (toPage) message += ",\"sessionId\":\"" + sessionId + "\"";
    message += "}";
    message += '\0';
    for (size_t done = 0; done < message.size();) {
        const ssize_t n = write(commands, message.data() + done, message.size() - done);
        if (n <= 0) return "";
        done += static_cast<size_t>(n);
    }
    // The trailing comma keeps id 3 from matching a reply that starts with {"id":31.
    const std::string reply = "{\"id\":" + std::to_string(id) + ",";
    std::string received;
    while (Receive(received)) {
        if (received.starts_with(reply)) return received;
        events.push_back(received);
    }
    ADD_FAILURE() << "no reply to " << method;
    return "";
}

// The matching event is stored in events as well, like every message read before it.
bool Chromium::WaitForEvent(const std::string& method) {
    const std::string start = "{\"method\":\"" + method + "\"";
    std::string received;
    while (Receive(received)) {
        events.push_back(received);
        if (received.starts_with(start)) return true;
    }
    return false;
}

// pending is kept across calls: one read may bring several messages or part of one. The 60-second
// deadline covers the whole message, so the time left for poll is worked out again on each pass.
bool Chromium::Receive(std::string& message) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMilliseconds);
    while (pending.find('\0') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{replies, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[65536];
        const ssize_t n = read(replies, buffer, sizeof buffer);
        if (n <= 0) return false;
        pending.append(buffer, static_cast<size_t>(n));
    }
    const size_t end = pending.find('\0');
    message = pending.substr(0, end);
    // end + 1 also drops the NUL that ends the message.
    pending.erase(0, end + 1);
    return true;
}

// Polls waitpid every 20 ms for up to 30 s. On time-out pid stays set, so the destructor kills the
// browser. A death by signal gives 128 + signal, so SIGKILL gives 137.
int Chromium::Close() {
    Send("Browser.close", "{}", false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) return -1;
        usleep(20000);
    }
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Finds the first "key":" at any depth. \n and \t are turned back into their characters; any other
// escape keeps just the character after the backslash, so \" gives ". Without a closing quote the
// value runs to the end of the text.
std::string JsonString(const std::string& json, const std::string& key) {
    const std::string start = "\"" + key + "\":\"";
    size_t at = json.find(start);
    if (at == std::string::npos) return "";
    std::string value;
    for (at += start.size(); at < json.size() && json[at] != '"'; ++at) {
        if (json[at] != '\\' || at + 1 >= json.size()) {
            value += json[at];
            continue;
        }
        const char escaped = json[++at];
        value += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    }
    return value;
}

// Gathers 6 bits per character and writes out a byte whenever 8 are ready; padding, line breaks
// and all other characters are skipped. For "TWE=": T=19 and W=22 give 1238, and 1238>>4=77; E=4
// then gives (79236>>2)&0xFF=97, and the last 2 bits are dropped.
std::string FromBase64(const std::string& text) {
    std::string bytes;
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        int value = -1;
        if (c >= 'A' && c <= 'Z') value = c - 'A';
        if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
        if (c >= '0' && c <= '9') value = c - '0' + 52;
        if (c == '+') value = 62;
        if (c == '/') value = 63;
        if (value < 0) continue;
        // Old high bits shift out of the unsigned value, which does no harm because only the
        // lowest count+8 bits are ever read.
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return bytes;
}
