// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// A waiting screen sleeps between its frames once it has heard nothing for a
// while and has nothing to draw, and wakes at once for its window (a key, an
// expose, a close request), for a blink that shows and for Vidl_Wake. The
// window lives on an X server of its own: another test's window would wake it.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "console_fixture.h"
#include "glyphbox.h"
#include "pushed_keys.h"
#include "vidl.h"
#include "vidl_testing.h"
#include "whole_program.h"
#include "window_noise.h"

namespace {
std::unique_ptr<XServer> server;

// A wake held inside its write, at the system call: the thread that sets
// `holdMyWakes` stops there, with the descriptor's number in hand, until
// released or a second has passed.
thread_local bool holdMyWakes = false;
std::atomic<int> heldDescriptor{-1};
std::atomic<bool> wakeReleased{false};

bool IsEventDescriptor(int fd) {
    char link[64] = "";
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
    return length > 0 &&
           std::strncmp(link, "anon_inode:[eventfd]", static_cast<size_t>(length)) == 0;
}
}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
    if (holdMyWakes && count == sizeof(uint64_t) && IsEventDescriptor(fd)) {
        heldDescriptor.store(fd);
        for (int i = 0; i < 1000 && !wakeReleased.load(); ++i) usleep(1000);
    }
    return syscall(SYS_write, fd, buffer, count);
}

namespace {

FrameWait PresentWait() {
    Vidl_PresentFrame();
    return Vidl_LastFrameWait();
}

// The blinks stopped, blanks on black, the cursor hidden, the pointer far off.
class Idle : public ConsoleTest {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<XServer>();
        setenv("DISPLAY", server->display.c_str(), 1);
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        ASSERT_EQ(Start(640, 480, 40, 24, 1), 1);
        Glyphbox_StopBlinkTimers();
        Glyphbox_SetAttributeBlinkPhase(0);
        Glyphbox_SetCursorBlinkPhase(0);
        Glyphbox_Clear(32, 7, 0, 0);
        Glyphbox_ShowCursor(0);
        Vidl_PresentFrame();
    }
    void TearDown() override {
        Vidl_SetFrameHook(nullptr);
        Vidl_SetLongestSleep(250);
        ConsoleTest::TearDown();
    }

    // Our window with the keyboard focus, as xdotool types into the focus.
    static XWindow FocusOurWindow() {
        const XWindow window = server->WaitForWindow("Numbolix test");
        if (window == 0) return 0;
        server->Focus(window);
        return server->WaitForFocus(window) ? window : 0;
    }

    // Takes what is queued, then lets a second and a bit pass without events.
    static void BecomeQuiet() {
        for (int attempt = 0; attempt < 5; ++attempt) {
            SDL_Event record;
            Vidl_EnterLoop(record);
            Vidl_LeaveLoop();
            SDL_Delay(1100);
            SDL_PumpEvents();
            if (SDL_PeepEvents(&record, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) != 0) continue;
            // Wakes from before (the blinks at the start-up) end one sleep,
            // this one.
            Vidl_Wake();
            Vidl_PresentFrame();
            return;
        }
        FAIL() << "events keep coming";
    }
};

void NoHook() {}

// Whether an event that `wanted` picks arrives within half a second.
bool EventComes(const std::function<bool(const SDL_Event&)>& wanted) {
    for (int i = 0; i < 100; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (wanted(event)) return true;
        }
        SDL_Delay(5);
    }
    return false;
}

bool WokenWithinFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (PresentWait() == FrameWait::Woken) return true;
    }
    return false;
}

TEST_F(Idle, SleepsOnlyWhenQuietAndUnchanged) {
    // An event just taken is shown at once, and the frames after keep the pace.
    SDL_Event record;
    Vidl_EnterLoop(record);
    PushEventAsKeyboard(MouseUpEvent());
    ASSERT_EQ(Vidl_PollEvent(record), 1);
    Vidl_LeaveLoop();
    EXPECT_EQ(PresentWait(), FrameWait::AtOnce);
    EXPECT_EQ(PresentWait(), FrameWait::Paced);

    BecomeQuiet();
    EXPECT_EQ(PresentWait(), FrameWait::SleptOut);
    Vidl_Wake();
    EXPECT_EQ(PresentWait(), FrameWait::Woken);
    EXPECT_EQ(PresentWait(), FrameWait::SleptOut) << "a wake counts once";

    SetKeyHeld(SDLK_a, true);
    EXPECT_EQ(PresentWait(), FrameWait::Paced) << "a held key repeats at the pace";
    SetKeyHeld(SDLK_a, false);

    Glyphbox_PutCell('A', 3, 3, 7, 0, 0);
    const uint32_t before = Glyphbox_RenderCount();
    EXPECT_EQ(PresentWait(), FrameWait::Paced) << "a frame that draws";
    EXPECT_NE(Glyphbox_RenderCount(), before);

    Vidl_SetFrameHook(NoHook);
    EXPECT_EQ(PresentWait(), FrameWait::Paced) << "scripted frames";
    Vidl_SetFrameHook(nullptr);

    EXPECT_EQ(PresentWait(), FrameWait::SleptOut);
}

// `act` from another thread a moment after the screen fell asleep, with a
// sleep long enough that only a wake ends it in time.
FrameWait PresentWhile(const std::function<void()>& act) {
    std::thread actor([&] {
        SDL_Delay(100);
        act();
    });
    const FrameWait wait = PresentWait();
    actor.join();
    return wait;
}

TEST_F(Idle, TheWindowWakesIt) {
    const XWindow window = FocusOurWindow();
    ASSERT_NE(window, 0u);
    SDL_EventState(SDL_VIDEOEXPOSE, SDL_ENABLE);
    Vidl_SetLongestSleep(20000);

    // A key typed while it sleeps is the next event.
    BecomeQuiet();
    EXPECT_EQ(PresentWhile([] { server->Key("b"); }), FrameWait::Woken);
    EXPECT_TRUE(EventComes([](const SDL_Event& event) {
        return event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_b;
    }));

    // Covered and uncovered while it sleeps: woken, and the next frame draws.
    BecomeQuiet();
    EXPECT_EQ(PresentWhile([] { EXPECT_TRUE(CoverAndUncoverTestWindow()); }), FrameWait::Woken);
    const uint32_t before = Glyphbox_RenderCount();
    for (int i = 0; i < 100 && Glyphbox_RenderCount() == before; ++i) {
        SDL_PumpEvents();
        Vidl_PresentFrame();
    }
    EXPECT_NE(Glyphbox_RenderCount(), before);

    // A close request while it sleeps.
    BecomeQuiet();
    EXPECT_EQ(PresentWhile([window] { server->CloseWindow(window); }), FrameWait::Woken);
    EXPECT_TRUE(EventComes([](const SDL_Event& event) { return event.type == SDL_QUIT; }));
}

// The noise maker's wait presents nothing and sleeps the same way.
TEST_F(Idle, AKeyWakesAWaitWithoutFrames) {
    ASSERT_NE(FocusOurWindow(), 0u);
    Vidl_SetLongestSleep(20000);
    BecomeQuiet();
    std::thread typist([] {
        SDL_Delay(100);
        server->Key("c");
    });
    const Uint32 start = SDL_GetTicks();
    EXPECT_EQ(Vidl_GetKey(0, 0), SDLK_c);
    const Uint32 waited = SDL_GetTicks() - start;
    typist.join();
    EXPECT_LT(waited, 10000u) << "woken by the key, not by the end of the longest sleep";
}

TEST_F(Idle, ABlinkWakesItOnlyWhereItShows) {
    // Both phases flip every 20 ms, and nothing on screen shows either.
    Glyphbox_PutCell(32, 5, 5, 4, 0, 1);  // a blinking blank
    Vidl_PresentFrame();
    Glyphbox_SetAttributeBlinkInterval(20);
    Glyphbox_SetCursorBlinkInterval(20);
    BecomeQuiet();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PresentWait(), FrameWait::SleptOut);

    // A blinking letter: each flip wakes it, and the frame after draws the
    // new phase (a frame that draws keeps the pace, so not every frame sleeps).
    Vidl_SetLongestSleep(20000);
    Glyphbox_SetAttributeBlinkInterval(100);
    Glyphbox_SetCursorBlinkInterval(100);
    Glyphbox_PutCell('A', 5, 5, 4, 0, 1);
    EXPECT_TRUE(WokenWithinFrames(4));

    // The cursor shown, the letter steady again.
    Glyphbox_PutCell('A', 5, 5, 4, 0, 0);
    Glyphbox_ShowCursor(1);
    EXPECT_TRUE(WokenWithinFrames(4));
    Glyphbox_StopBlinkTimers();
}
}  // namespace

namespace {
// A wake racing the stop that closes its descriptor: the stop waits for the
// write underway, so that a descriptor opened afterwards under the same
// number (here a pipe put there) never receives it. A wake after the stop,
// or before any start, writes nowhere.
TEST_F(Idle, AStoppedWakeWritesNowhere) {
    Glyphbox_StopBlinkTimers();
    heldDescriptor.store(-1);
    wakeReleased.store(false);
    std::thread waker([] {
        holdMyWakes = true;
        Vidl_Wake();
    });
    for (int i = 0; i < 5000 && heldDescriptor.load() < 0; ++i) usleep(1000);
    const int number = heldDescriptor.load();
    ASSERT_GE(number, 0) << "the wake never wrote";

    Glyphbox_Quit();
    Vidl_Quit();
    windowOpen = false;
    // The stop closed the wake's descriptor; something else opens that number.
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(dup2(ends[1], number), number);
    wakeReleased.store(true);
    waker.join();
    Vidl_Wake();

    pollfd readable{ends[0], POLLIN, 0};
    EXPECT_EQ(poll(&readable, 1, 0), 0) << "a wake wrote into a descriptor opened after its stop";
    close(number);
    close(ends[0]);
    close(ends[1]);
}
}  // namespace
