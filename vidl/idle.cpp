// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Sleeping while a screen waits. A waiting menu shows the same picture for
// minutes; waking sixty times a second to find that out costs more than all
// else it does. Once nothing has happened for a while, a pass sleeps until the
// X server has news for the window, a timer changes the picture (Vidl_Wake),
// or a short while has passed; the pace comes back with the first event.
// The frames' pace waits the same way, up to the frame's turn: input ends
// the wait at once, and the frame that takes it is shown without waiting.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>

#include "vidl.h"
#include "vidl_state.h"
#include "vidl_testing.h"

namespace {
// After an event the pace holds this long: what follows a key (an input
// method's text, the next key of a word) comes in the paced time.
constexpr Uint32 kQuietBeforeSleepMs = 1000;
// The longest sleep: anything that wakes no one (a signal taken by another
// thread, an event pushed without Vidl_Wake) is seen at least this often.
constexpr int kLongestSleepMs = 250;

struct IdleState {
    Display* display = nullptr;  // the window's connection; none: never sleep
    // Read by Vidl_Wake on any thread. A stop takes it away, then waits for
    // the wakes that read it before: a descriptor is closed only once no
    // wake can still write to it (its number may be reused at once).
    std::atomic<int> wakeFd{-1};
    std::atomic<int> wakesUnderway{0};
    Uint32 lastEvent = 0;
    int longestSleepMs = kLongestSleepMs;
    // A fresh key, button or close taken since the last frame.
    bool inputTaken = false;
    double inputTakenAt = 0;  // CLOCK_MONOTONIC seconds
    ClockFunction clock = nullptr;
};
IdleState idle;

bool AnythingHeld() {
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    for (int i = 0; keys && i < count; ++i) {
        if (keys[i] != 0) return true;
    }
    return SDL_GetMouseState(nullptr, nullptr) != 0;
}

void DrainWakes() {
    uint64_t count = 0;
    while (read(idle.wakeFd.load(), &count, sizeof count) > 0) {
    }
}
}  // namespace

Uint32 VidlNow() {
    return idle.clock ? idle.clock() : SDL_GetTicks();
}

void Vidl_SetClock(ClockFunction now) {
    idle.clock = now;
    idle.lastEvent = VidlNow();
    vidl.frameRate.framecount = 0;
    vidl.frameRate.baseticks = VidlNow();
}

void StartIdleSleep() {
    StopIdleSleep();
    idle.lastEvent = VidlNow();
    idle.inputTaken = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) {
        return;
    }
    const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) return;
    idle.wakeFd.store(wakeFd);
    idle.display = info.info.x11.display;
}

void StopIdleSleep() {
    const int wakeFd = idle.wakeFd.exchange(-1);
    // A wake that began before the exchange may hold the old number; one that
    // begins after it reads -1. The write it is in takes microseconds.
    while (idle.wakesUnderway.load() != 0) sched_yield();
    if (wakeFd >= 0) close(wakeFd);
    idle.display = nullptr;
    idle.longestSleepMs = kLongestSleepMs;
    idle.clock = nullptr;
}

void NoteEventTaken() {
    idle.lastEvent = VidlNow();
}

void NoteInputTaken() {
    idle.inputTaken = true;
    idle.inputTakenAt = MonotonicSeconds();
}

double InputTakenAt() {
    return idle.inputTakenAt;
}

double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool TakeInputNote() {
    const bool taken = idle.inputTaken;
    idle.inputTaken = false;
    return taken;
}

void Vidl_Wake() {
    // Any thread, any time: a write to an eventfd is all it takes. Counted
    // before the read, so that a stop in between waits for the write.
    idle.wakesUnderway.fetch_add(1);
    const int fd = idle.wakeFd.load();
    const uint64_t one = 1;
    // Only a full counter refuses a write, and a full one wakes the sleeper
    // too. Kept in a variable: glibc's fortified write must have its result
    // taken, and a cast to void does not take it for GCC.
    [[maybe_unused]] const ssize_t written = fd >= 0 ? write(fd, &one, sizeof one) : 0;
    idle.wakesUnderway.fetch_sub(1);
}

namespace {
// What ends the wait for a frame's turn: a key, a button or a close in the
// queue. Other news (the pointer moving, a property) waits for the turn.
bool InputQueued() {
    SDL_Event queued;
    return SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT,
                          SDL_KEYDOWNMASK | SDL_KEYUPMASK | SDL_MOUSEBUTTONDOWNMASK |
                              SDL_MOUSEBUTTONUPMASK | SDL_QUITMASK) > 0;
}

// Polls the wake descriptor and the window's connection for at most that
// long; the number of descriptors with news, 0 when the time passed.
int PollForNews(int milliseconds) {
    pollfd watched[2] = {{idle.wakeFd.load(), POLLIN, 0},
                         {idle.display ? ConnectionNumber(idle.display) : -1, POLLIN, 0}};
    const int ready = poll(watched, 2, milliseconds);
    if ((watched[0].revents & POLLIN) != 0) DrainWakes();
    return ready;
}
}  // namespace

bool WaitForInput(Uint32 milliseconds) {
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        // Xlib may have read events off the connection already (during a GL
        // copy's round trip); those the socket no longer announces.
        if (idle.display && XEventsQueued(idle.display, QueuedAfterFlush) > 0) SDL_PumpEvents();
        if (InputQueued()) return true;
        const Uint32 waited = SDL_GetTicks() - start;
        if (waited >= milliseconds) return false;
        // News that is no input (or a signal) goes on waiting for the rest.
        if (PollForNews(static_cast<int>(std::min<Uint32>(milliseconds - waited, 60000))) == 0) {
            return false;
        }
        SDL_PumpEvents();
    }
}

FrameWait SleepWhileIdle() {
    if (!idle.display || VidlNow() - idle.lastEvent < kQuietBeforeSleepMs) {
        return FrameWait::Paced;
    }
    SDL_Event queued;
    if (SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0 || AnythingHeld()) {
        return FrameWait::Paced;
    }
    // Xlib may have read events off the connection already (during a GL
    // copy's round trip); those the socket no longer announces.
    if (XEventsQueued(idle.display, QueuedAfterFlush) > 0) return FrameWait::Woken;
    // Woken by the window, Vidl_Wake or a signal (SDL turns SIGTERM into a
    // close request).
    return PollForNews(idle.longestSleepMs) == 0 ? FrameWait::SleptOut : FrameWait::Woken;
}

void Vidl_SetLongestSleep(int milliseconds) {
    idle.longestSleepMs = std::clamp(milliseconds, 1, 60000);
}
