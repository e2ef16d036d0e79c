// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A headless Chromium driven over its DevTools pipe (Debian's chromium):
// commands go in as JSON, replies and events come back. Just enough JSON for
// the report's browser test: no general parser.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct Chromium {
    // Starts chromium with a fresh profile and no network use; ADD_FAILURE
    // when it does not start.
    Chromium();
    ~Chromium();  // kills a browser that did not close
    Chromium(const Chromium&) = delete;
    Chromium& operator=(const Chromium&) = delete;

    // Sends a command to the page (`params` a JSON object) and returns its
    // reply; the events that came first are kept in `events`. "" after a
    // time-out or when the browser ended.
    std::string Page(const std::string& method, const std::string& params = "{}");
    // Reads events until one of `method`; false after a time-out.
    bool WaitForEvent(const std::string& method);
    // Asks the browser to close and returns its exit status (-1: killed).
    int Close();

    std::vector<std::string> events;
    std::string stderrText() const;

private:
    std::string Send(const std::string& method, const std::string& params, bool toPage);
    bool Receive(std::string& message);

    pid_t pid = -1;
    int commands = -1, replies = -1;
    int nextId = 0;
    std::string pending, sessionId, profile, stderrPath;
};

// The string value of the first `"key":"..."` in a JSON text, unescaped.
std::string JsonString(const std::string& json, const std::string& key);
// Base64 to bytes.
std::string FromBase64(const std::string& text);
