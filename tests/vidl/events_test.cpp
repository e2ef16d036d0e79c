// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Key waits, the key-repeat rule and frame pacing with events pushed into
// SDL's real queue: from the per-frame hook while frames are presented, from
// a timer while nothing is.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "console_fixture.h"
#include "glyphbox.h"
#include "pushed_keys.h"
#include "vidl.h"
#include "vidl_testing.h"

namespace {
// Events to push after the n-th presented frame (counting from 1): `script`
// as the keyboard makes them, `pumped` as the compat layer delivers a tap it
// goes on repeating (at once, the keyboard state untouched).
std::map<int, std::vector<SDL_Event>> script;
std::map<int, std::vector<SDL_Event>> pumped;
int framesPresented = 0;

void PushScripted() {
    ++framesPresented;
    if (auto it = pumped.find(framesPresented); it != pumped.end()) PushTogether(it->second);
    auto it = script.find(framesPresented);
    if (it == script.end()) return;
    for (const SDL_Event& event : it->second) PushEventAsKeyboard(event);
}

class Events : public ConsoleTest {
protected:
    void SetUp() override {
        // A small window keeps a frame's own work well below the pace.
        ASSERT_EQ(Start(160, 120, 80, 50, 3), 1);
        ReleaseAllKeys();
        script.clear();
        pumped.clear();
        framesPresented = 0;
        Vidl_SetFrameHook(PushScripted);
    }
};

// Runs first in its process: no keyboard wait has ended before it.
TEST_F(Events, MouseReleaseEndsTheFirstWaitWithEscape) {
    script[1] = {MouseUpEvent()};
    EXPECT_EQ(Glyphbox_WaitKey(1), 27);
    EXPECT_EQ(framesPresented, 2);  // the release is seen on the pass after frame 1
}

TEST_F(Events, WaitKeyReadsCharactersBelow128) {
    const struct {
        const char* name;
        SDL_Event press;
        int key;
    } cases[] = {
        {"arrow", KeyDownEvent(SDLK_RIGHT, 0), 0},    {"a", KeyDownEvent(SDLK_a, 'a'), 97},
        {"shift", KeyDownEvent(SDLK_LSHIFT, 0), 0},   {"Return", KeyDownEvent(SDLK_RETURN, 13), 13},
        {"shifted A", KeyDownEvent(SDLK_a, 'A'), 65},
    };
    for (const auto& c : cases) {
        script.clear();
        framesPresented = 0;
        script[2] = {c.press};
        EXPECT_EQ(Glyphbox_WaitKey(0), c.key) << c.name;
        EXPECT_EQ(framesPresented, 3) << c.name;
    }
}

TEST_F(Events, UmlautDoesNotEndTheWait) {
    script[1] = {KeyDownEvent(SDLK_a, 0xE4)};
    script[5] = {KeyUpEvent(SDLK_a), KeyDownEvent(SDLK_b, 'b')};
    EXPECT_EQ(Glyphbox_WaitKey(0), 98);
    EXPECT_GE(framesPresented, 6);
}

TEST_F(Events, MouseReleaseEndsOnlyWhenAskedAndKeepsThePreviousKey) {
    script[1] = {KeyDownEvent(SDLK_x, 'x')};
    ASSERT_EQ(Glyphbox_WaitKey(0), 'x');

    script.clear();
    framesPresented = 0;
    script[1] = {MouseUpEvent()};
    script[6] = {KeyDownEvent(SDLK_y, 'y')};
    EXPECT_EQ(Glyphbox_WaitKey(0), 'y');  // the release alone did not end it
    EXPECT_GE(framesPresented, 7);

    script.clear();
    framesPresented = 0;
    script[1] = {MouseUpEvent()};
    EXPECT_EQ(Glyphbox_WaitKey(1), 'y');
    EXPECT_EQ(framesPresented, 2);
}

TEST_F(Events, QuitEndsTheWaitWithoutSettingTheFlag) {
    script[1] = {KeyDownEvent(SDLK_k, 'k')};
    ASSERT_EQ(Glyphbox_WaitKey(0), 'k');
    script.clear();
    framesPresented = 0;
    script[1] = {QuitEvent()};
    EXPECT_EQ(Glyphbox_WaitKey(0), 'k');
    EXPECT_EQ(QuitRequested, 0);
    // The next wait carries on normally.
    script.clear();
    framesPresented = 0;
    script[3] = {KeyDownEvent(SDLK_q, 'q')};
    EXPECT_EQ(Glyphbox_WaitKey(0), 'q');
}

TEST_F(Events, WaitReturnsAtOnceWhileQuitIsRequested) {
    script[1] = {KeyDownEvent(SDLK_c, 'c')};
    ASSERT_EQ(Glyphbox_WaitKey(0), 'c');
    framesPresented = 0;
    QuitRequested = 1;
    EXPECT_EQ(Glyphbox_WaitKey(1), 'c');
    EXPECT_EQ(framesPresented, 0);
    QuitRequested = 0;
}

TEST_F(Events, KeysQueuedBeforeTheWaitAreDropped) {
    PushEventAsKeyboard(KeyDownEvent(SDLK_e, 'e'));
    script[2] = {KeyDownEvent(SDLK_f, 'f')};
    EXPECT_EQ(Glyphbox_WaitKey(0), 'f');
}

// Vidl_GetKey presents nothing, so a timer feeds it.
std::vector<SDL_Event> timed;
Uint32 PushTimed(Uint32, void*) {
    PushTogether(timed);
    return 0;
}

int GetKeyAfter(std::vector<SDL_Event> events, int mouseEnds, int byCharacter) {
    timed = std::move(events);
    SDL_TimerID timer = SDL_AddTimer(30, PushTimed, nullptr);
    const int key = Vidl_GetKey(mouseEnds, byCharacter);
    SDL_RemoveTimer(timer);
    return key;
}

TEST_F(Events, GetKeyReadsSymbolsOrCharacters) {
    EXPECT_EQ(GetKeyAfter({MouseUpEvent()}, 1, 0), 27);  // nothing typed yet
    EXPECT_EQ(GetKeyAfter({KeyDownEvent(SDLK_LEFT, 0), KeyUpEvent(SDLK_LEFT)}, 0, 0), 276);
    EXPECT_EQ(GetKeyAfter({KeyDownEvent(SDLK_a, 'A'), KeyUpEvent(SDLK_a)}, 0, 0), 97);
    EXPECT_EQ(GetKeyAfter({KeyDownEvent(SDLK_a, 0xE4), KeyUpEvent(SDLK_a),
                           KeyDownEvent(SDLK_s, 's'), KeyUpEvent(SDLK_s)},
                          0, 1),
              's');
    EXPECT_EQ(GetKeyAfter({MouseUpEvent(), KeyDownEvent(SDLK_d, 'd'), KeyUpEvent(SDLK_d)}, 0, 1),
              'd');
    EXPECT_EQ(GetKeyAfter({MouseUpEvent()}, 1, 1), 'd');
    EXPECT_EQ(GetKeyAfter({QuitEvent()}, 0, 1), 'd');
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_EQ(framesPresented, 0);
}

struct Report {
    Uint32 time;
    int pass;
    Uint32 longestFrame;  // the longest pass before this report
};

// Passes as the loops run them: poll one event, read the key, present.
std::vector<Report> HoldKey(const SDL_Event& press, int passes,
                            const std::function<int(KeyRepeat&, const SDL_Event&)>& read, int key) {
    SDL_Event record;
    Vidl_EnterLoop(record);
    KeyRepeat repeat = Vidl_StartKeyRepeat();
    PushEventAsKeyboard(press);
    std::vector<Report> reports;
    Uint32 longest = 0;
    Uint32 passStart = SDL_GetTicks();
    for (int pass = 0; pass < passes; ++pass) {
        Vidl_PollEvent(record);
        const int got = read(repeat, record);
        if (got != 0) {
            EXPECT_EQ(got, key);
            reports.push_back({SDL_GetTicks(), pass, longest});
            longest = 0;
        }
        Vidl_PresentFrame();
        const Uint32 now = SDL_GetTicks();
        longest = std::max(longest, now - passStart);
        passStart = now;
    }
    Vidl_LeaveLoop();
    return reports;
}

void ExpectRepeatTiming(const std::vector<Report>& reports) {
    ASSERT_GE(reports.size(), 5u);
    EXPECT_EQ(reports[0].pass, 0);  // at once
    // A report comes on the first pass after its time, so at most one pass
    // late (plus the rounding of two millisecond stamps on a busy machine).
    const Uint32 firstGap = reports[1].time - reports[0].time;
    EXPECT_GE(firstGap, 500u);
    EXPECT_LE(firstGap, 500u + reports[1].longestFrame + 5);
    for (size_t i = 2; i < reports.size(); ++i) {
        const Uint32 gap = reports[i].time - reports[i - 1].time;
        EXPECT_GE(gap, 30u) << i;
        EXPECT_LE(gap, 30u + reports[i].longestFrame + 5) << i;
    }
}

TEST_F(Events, HeldKeyBySymbolActsAtOnceAfter500MsThenEvery30) {
    Vidl_SetFrameRate(60);
    const auto reports =
        HoldKey(KeyDownEvent(SDLK_RIGHT, 0), 60, Vidl_RepeatKeyBySymbol, SDLK_RIGHT);
    ExpectRepeatTiming(reports);
    for (size_t i = 2; i < reports.size(); ++i) {
        // Two frames shorter than the repeat time cannot both report.
        if (reports[i].longestFrame < 29) {
            EXPECT_GE(reports[i].pass - reports[i - 1].pass, 2) << i;
        }
    }
}

// The line editor's reading: text by character, Delete first by its symbol.
TEST_F(Events, HeldKeysByCharacterRepeatTheSameWay) {
    Vidl_SetFrameRate(60);
    const struct {
        const char* name;
        SDL_Event press;
        int key;
    } cases[] = {
        {"Backspace", KeyDownEvent(SDLK_BACKSPACE, 8), 8},
        {"Delete", KeyDownEvent(SDLK_DELETE, 127), SDLK_DELETE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseAllKeys();
        ExpectRepeatTiming(HoldKey(c.press, 60, Vidl_RepeatKeyByCharacter, c.key));
    }
}

// SDL repeats a held key at the pace of the loops' own rule.
TEST_F(Events, SdlRepeatsHeldKeysAtTheRulesPace) {
    int delay = 0;
    int interval = 0;
    SDL_GetKeyRepeat(&delay, &interval);
    EXPECT_EQ(delay, 500);
    EXPECT_EQ(interval, 30);
}

TEST_F(Events, ReleaseStartsTheRuleAfresh) {
    SDL_Event record = KeyDownEvent(SDLK_DOWN, 0);
    KeyRepeat repeat = Vidl_StartKeyRepeat();
    EXPECT_EQ(Vidl_RepeatKeyBySymbol(repeat, record), SDLK_DOWN);
    EXPECT_EQ(Vidl_RepeatKeyBySymbol(repeat, record), 0);
    record = KeyUpEvent(SDLK_DOWN);
    EXPECT_EQ(Vidl_RepeatKeyBySymbol(repeat, record), 0);
    EXPECT_EQ(repeat.lastKey, 0);
    EXPECT_EQ(repeat.nextRepeat, 0u);
    record = KeyDownEvent(SDLK_DOWN, 0);
    EXPECT_EQ(Vidl_RepeatKeyBySymbol(repeat, record), SDLK_DOWN);
    record = MouseUpEvent();
    EXPECT_EQ(Vidl_RepeatKeyBySymbol(repeat, record), 0);

    // The line editor's reading: editing symbols by symbol, text by character,
    // characters of 128 or more are no key.
    repeat = Vidl_StartKeyRepeat();
    record = KeyDownEvent(SDLK_UP, 0);
    EXPECT_EQ(Vidl_RepeatKeyByCharacter(repeat, record), SDLK_UP);
    record = KeyDownEvent(SDLK_DELETE, 127);
    EXPECT_EQ(Vidl_RepeatKeyByCharacter(repeat, record), SDLK_DELETE);
    record = KeyDownEvent(SDLK_a, 'a');
    EXPECT_EQ(Vidl_RepeatKeyByCharacter(repeat, record), 'a');
    record = KeyDownEvent(SDLK_a, 0xE4);
    EXPECT_EQ(Vidl_RepeatKeyByCharacter(repeat, record), 0);
    record = KeyDownEvent(SDLK_KP_ENTER, 13);
    EXPECT_EQ(Vidl_RepeatKeyByCharacter(repeat, record), 13);
}

// Passes of a loop reading keys by symbol, after `before` went to an earlier
// loop and with `events` queued at once, as one pump delivers them. The repeat
// is made due before every pass, so a press that stays in the record reports
// on each pass: the passes after a tap show whether it runs on. The count of
// reports; each one must be `key`.
int ReportsOver(int passes, const std::vector<SDL_Event>& before,
                const std::vector<SDL_Event>& events, int key) {
    SDL_Event record;
    PushTogether(before);
    Vidl_EnterLoop(record);  // takes them off the queue
    PushTogether(events);
    KeyRepeat repeat = Vidl_StartKeyRepeat();
    int reports = 0;
    for (int pass = 0; pass < passes; ++pass) {
        if (repeat.lastKey != 0) repeat.nextRepeat = SDL_GetTicks() - 1;
        Vidl_PollEvent(record);
        const int got = Vidl_RepeatKeyBySymbol(repeat, record);
        if (got == 0) continue;
        EXPECT_EQ(got, key) << "pass " << pass;
        ++reports;
    }
    Vidl_LeaveLoop();
    return reports;
}

// A key without text tapped while the program was busy: the compat layer
// queues the press and the release in one pump and then repeats the press on
// its own, the key up in the keyboard state. Whatever order it delivers them
// in, the tap is one step; a key really held still acts on every due pass.
TEST_F(Events, TapOfAKeyWithoutTextIsOneStepWhateverTheLayerRepeats) {
    const SDL_Event down = KeyDownEvent(SDLK_DOWN, 0);
    const SDL_Event up = KeyUpEvent(SDLK_DOWN);
    constexpr int kPasses = 16;
    const struct {
        const char* name;
        std::vector<SDL_Event> before, events;
        int reports;
        bool held;  // the keyboard state holds the key down
    } cases[] = {
        {"press, release, the layer's repeats", {}, {down, up, down, down, down}, 1, false},
        {"release first, the late press, repeats", {}, {up, down, down, down}, 1, false},
        {"two taps, then repeats", {}, {down, up, down, up, down, down}, 2, false},
        {"a tap, then one delivered late", {}, {down, up, up, down, down}, 2, false},
        {"repeats of a tap an earlier loop took", {}, {down, down, down}, 0, false},
        {"a late press an earlier loop took", {up, down}, {down, down}, 0, false},
        {"a held key and its repeats", {}, {down, down, down}, kPasses, true},
        {"a held key pressed before the loop", {down}, {down, down}, kPasses, true},
    };
    for (const auto& c : cases) {
        ReleaseAllKeys();
        // Every case starts after a whole tap that an earlier loop took.
        std::vector<SDL_Event> before = {down, up};
        before.insert(before.end(), c.before.begin(), c.before.end());
        SetKeyHeld(SDLK_DOWN, c.held);
        EXPECT_EQ(ReportsOver(kPasses, before, c.events, SDLK_DOWN), c.reports) << c.name;
    }
}

// The repeat record's times are set by hand: due or not due, with the key held
// or let go before its release is queued.
TEST_F(Events, HeldKeyRepeatsOnlyWhileTheKeyboardHoldsIt) {
    SDL_Event record;
    Vidl_EnterLoop(record);
    KeyRepeat repeat = Vidl_StartKeyRepeat();
    PushEventAsKeyboard(KeyDownEvent(SDLK_RIGHT, 0));
    auto pass = [&](Uint32 nextRepeat) {
        if (repeat.lastKey != 0) repeat.nextRepeat = nextRepeat;
        Vidl_PollEvent(record);
        return Vidl_RepeatKeyBySymbol(repeat, record);
    };
    const Uint32 pressed = SDL_GetTicks();
    EXPECT_EQ(pass(0), SDLK_RIGHT);  // at once
    EXPECT_GE(repeat.nextRepeat, pressed + 500);
    EXPECT_LE(repeat.nextRepeat, SDL_GetTicks() + 500);
    EXPECT_EQ(pass(SDL_GetTicks() + 400), 0);  // not due
    const Uint32 due = SDL_GetTicks();
    EXPECT_EQ(pass(due - 1), SDLK_RIGHT);
    EXPECT_GE(repeat.nextRepeat, due + 30);
    EXPECT_LE(repeat.nextRepeat, SDL_GetTicks() + 30);
    EXPECT_EQ(pass(SDL_GetTicks() + 20), 0);
    EXPECT_EQ(pass(SDL_GetTicks() - 1), SDLK_RIGHT);
    // The keyboard lets go; its release is not queued yet.
    SetKeyHeld(SDLK_RIGHT, false);
    EXPECT_EQ(pass(SDL_GetTicks() - 1), 0);
    EXPECT_EQ(record.type, SDL_NOEVENT);
    PushEventAsKeyboard(KeyUpEvent(SDLK_RIGHT));
    EXPECT_EQ(pass(SDL_GetTicks() - 1), 0);
    EXPECT_EQ(repeat.lastKey, 0);
    Vidl_LeaveLoop();
}

// The noise maker's wait and the message box's wait end on a key, never on
// the compat layer's repeats of a key let go.
TEST_F(Events, WaitsAreNotEndedByRepeatsOfAReleasedKey) {
    EXPECT_EQ(GetKeyAfter({KeyDownEvent(SDLK_RIGHT, 0), KeyUpEvent(SDLK_RIGHT),
                           KeyDownEvent(SDLK_RIGHT, 0)},
                          0, 0),
              SDLK_RIGHT);
    EXPECT_EQ(GetKeyAfter({KeyDownEvent(SDLK_RIGHT, 0), KeyDownEvent(SDLK_RIGHT, 0),
                           KeyDownEvent(SDLK_a, 'a'), KeyUpEvent(SDLK_a)},
                          0, 0),
              SDLK_a);

    pumped[1] = {KeyDownEvent(SDLK_DOWN, 0), KeyUpEvent(SDLK_DOWN)};
    EXPECT_EQ(Glyphbox_WaitKey(0), 0);  // an arrow has no character
    framesPresented = 0;
    pumped.clear();
    pumped[1] = {KeyDownEvent(SDLK_DOWN, 0)};
    pumped[3] = {KeyDownEvent(SDLK_DOWN, 0), KeyDownEvent(SDLK_q, 'q'), KeyUpEvent(SDLK_q)};
    EXPECT_EQ(Glyphbox_WaitKey(0), 'q');
    EXPECT_EQ(framesPresented, 4);
}

// SDL's millisecond counter wraps after 49 days. A repeat time stamped 50 ms
// before the wrap is due once the counter has wrapped to now; a time ahead
// of now is not due, however it compares as an unsigned number.
TEST_F(Events, RepeatTimeFromBeforeTheTickWrapIsDueAfterIt) {
    const SDL_Event record = KeyDownEvent(SDLK_RIGHT, 0);
    const Uint32 now = SDL_GetTicks();
    const struct {
        Uint32 nextRepeat;
        int key;
    } cases[] = {
        {0xFFFFFFFFu - 49, SDLK_RIGHT},  // stamped before the wrap, now after it
        {now + 0x7FFFFFF0u, 0},          // far ahead, but ahead
        {now + 1000, 0},
        {now - 1000, SDLK_RIGHT},
    };
    for (const auto& c : cases) {
        KeyRepeat repeat{SDLK_RIGHT, c.nextRepeat};
        EXPECT_EQ(Vidl_RepeatKeyBySymbol(repeat, record), c.key) << c.nextRepeat;
    }
}

double MillisecondsPerFrame(int frames) {
    Vidl_PresentFrame();  // the count starts from here
    const Uint32 start = SDL_GetTicks();
    for (int i = 0; i < frames; ++i) Vidl_PresentFrame();
    return static_cast<double>(SDL_GetTicks() - start) / frames;
}

TEST_F(Events, FramesArePacedAtTheConfiguredRate) {
    // A blink's wake would end a frame's wait early (the next one keeps its turn).
    Glyphbox_StopBlinkTimers();
    const struct {
        int asked, rate;
    } rates[] = {{60, 60}, {0, 30}, {-1, 30}, {1001, 30}, {1000, 1000}, {500, 500}, {1, 1}};
    for (const auto& r : rates) {
        Vidl_SetFrameRate(r.asked);
        EXPECT_EQ(Vidl_FrameRate(), r.rate) << r.asked;
    }
    // Never faster than the pace; slower only by a frame's own work on a busy
    // (or sanitised) machine, measured unpaced first.
    Vidl_SetFrameRate(1000);
    const double work = MillisecondsPerFrame(15);
    Vidl_SetFrameRate(60);
    const double at60 = MillisecondsPerFrame(30);
    EXPECT_GE(at60, 16.0);
    EXPECT_LE(at60, std::max(1000.0 / 60, work) * 1.5 + 5.0) << "unpaced " << work;
    Vidl_SetFrameRate(0);
    const double at30 = MillisecondsPerFrame(15);
    EXPECT_GE(at30, 32.5);
    EXPECT_LE(at30, std::max(1000.0 / 30, work) * 1.5 + 5.0) << "unpaced " << work;
}

TEST_F(Events, LateFrameRestartsTheCountInsteadOfCatchingUp) {
    Glyphbox_StopBlinkTimers();
    Vidl_SetFrameRate(60);
    Vidl_PresentFrame();
    SDL_Delay(200);  // the program computed for a while
    Vidl_PresentFrame();
    const Uint32 start = SDL_GetTicks();
    for (int i = 0; i < 6; ++i) Vidl_PresentFrame();
    // No burst of frames to make up the lost 200 ms.
    EXPECT_GE(SDL_GetTicks() - start, 90u);
}
}  // namespace

namespace {
// The clock the pace goes by, driven by the tests below: it stands still
// unless a test moves it, so a frame that waited for its turn at one frame a
// second would wait a whole second, and a turn is reached by setting it.
uint32_t drivenNow = 0;
uint32_t DrivenClock() {
    return drivenNow;
}

// One pass of a menu-like loop: the key it reports by the repeat rule, a cell
// drawn for each report, the frame presented; how that frame waited.
struct Pass {
    int key;
    FrameWait wait;
};
Pass LoopPass(SDL_Event& record, KeyRepeat& repeat) {
    Vidl_PollEvent(record);
    const int key = Vidl_RepeatKeyBySymbol(repeat, record);
    if (key != 0) Glyphbox_PutCell(key == SDLK_DOWN ? 'D' : 'K', framesPresented % 80, 1, 7, 0, 0);
    Vidl_PresentFrame();
    return {key, Vidl_LastFrameWait()};
}
}  // namespace

// A pass that takes a new key, a release, a button or a close draws and shows
// it at once; the frame-rate manager paces the frames without news and the
// repeats of a held key, and input that comes during the wait for a turn
// ends that wait.
TEST_F(Events, AKeysFrameIsShownWithoutWaitingForItsTurn) {
    Vidl_SetFrameHook(nullptr);
    Glyphbox_StopBlinkTimers();
    // Keys an earlier case left pressed are let go; a held Shift keeps the
    // screen from falling asleep, which the standing clock would allow.
    PushEventAsKeyboard(KeyUpEvent(SDLK_k));
    PushEventAsKeyboard(KeyUpEvent(SDLK_DOWN));
    PushEventAsKeyboard(KeyUpEvent(SDLK_q));
    SetKeyHeld(SDLK_LSHIFT, true);
    drivenNow = 100000;
    Vidl_SetClock(DrivenClock);
    Vidl_SetFrameRate(1);  // turns at 101000, 102000, ... on the driven clock
    SDL_Event record;
    Vidl_EnterLoop(record);
    KeyRepeat repeat = Vidl_StartKeyRepeat();
    uint32_t turn = 100000;

    const struct {
        const char* name;
        std::vector<SDL_Event> events;  // as the keyboard makes them
        bool held;                      // the key stays down afterwards
        int key;
        FrameWait wait;
    } passes[] = {
        {"nothing new: the frame waits for its turn", {}, false, 0, FrameWait::Paced},
        {"a new key", {KeyDownEvent(SDLK_k, 'k')}, true, SDLK_k, FrameWait::AtOnce},
        {"the held key's repeat from SDL", {KeyDownEvent(SDLK_k, 'k')}, true, 0, FrameWait::Paced},
        {"its release", {KeyUpEvent(SDLK_k)}, false, 0, FrameWait::AtOnce},
        {"a button let go", {MouseUpEvent()}, false, 0, FrameWait::AtOnce},
        {"another key", {KeyDownEvent(SDLK_DOWN, 0)}, true, SDLK_DOWN, FrameWait::AtOnce},
        {"it is held: the pass sees it again", {}, true, 0, FrameWait::Paced},
        {"let go", {KeyUpEvent(SDLK_DOWN)}, false, 0, FrameWait::AtOnce},
        {"nothing new again", {}, false, 0, FrameWait::Paced},
    };
    for (const auto& p : passes) {
        for (const SDL_Event& event : p.events) PushEventAsKeyboard(event);
        if (p.wait == FrameWait::Paced) {
            turn += 1000;
            drivenNow = turn;  // its turn has come: no real waiting
        }
        const uint32_t rendered = Glyphbox_RenderCount();
        const Pass pass = LoopPass(record, repeat);
        EXPECT_EQ(pass.key, p.key) << p.name;
        EXPECT_EQ(pass.wait, p.wait) << p.name;
        // The key's cell is in the very frame of the pass that took it.
        if (p.key != 0) EXPECT_NE(Glyphbox_RenderCount(), rendered) << p.name;
    }
    // A key that comes while a frame waits for its turn ends that wait, and
    // the pass that takes it shows it at once; a wake alone ends no wait.
    drivenNow = turn + 500;
    Vidl_Wake();
    PushTogether({KeyDownEvent(SDLK_q, 'q')});
    Vidl_PresentFrame();
    EXPECT_EQ(Vidl_LastFrameWait(), FrameWait::CutShort);
    SetKeyHeld(SDLK_q, true);
    EXPECT_EQ(LoopPass(record, repeat).wait, FrameWait::AtOnce);
    Vidl_LeaveLoop();
    SetKeyHeld(SDLK_q, false);
    SetKeyHeld(SDLK_LSHIFT, false);
    Vidl_SetClock(nullptr);
    Vidl_SetFrameRate(60);
}

// A tap, whether the program was waiting for it or busy, and however the
// compat layer delivers it, is one step of a loop that shows keys at once.
TEST_F(Events, ATapIsOneStepOfALoopShowingKeysAtOnce) {
    const SDL_Event down = KeyDownEvent(SDLK_DOWN, 0);
    const SDL_Event up = KeyUpEvent(SDLK_DOWN);
    const struct {
        const char* name;
        bool together;  // press and release in one pump, as while busy
        std::vector<SDL_Event> events;
        int steps;
    } taps[] = {
        {"tapped while waiting", false, {down, up}, 1},
        {"tapped while busy, repeated by the layer", true, {down, up, down, down}, 1},
        {"two taps while busy", true, {down, up, down, up}, 2},
    };
    for (const auto& t : taps) {
        ReleaseAllKeys();
        script.clear();
        pumped.clear();
        framesPresented = 0;
        if (t.together) {
            pumped[2] = t.events;
        } else {
            script[2] = {t.events[0]};
            script[3] = {t.events[1]};
        }
        SDL_Event record;
        Vidl_EnterLoop(record);
        KeyRepeat repeat = Vidl_StartKeyRepeat();
        int steps = 0;
        int shownAtOnce = 0;
        for (int pass = 0; pass < 40; ++pass) {
            // Every held key due again: a press left running would step on.
            if (repeat.lastKey != 0) repeat.nextRepeat = SDL_GetTicks() - 1;
            const Pass p = LoopPass(record, repeat);
            if (p.key == SDLK_DOWN) ++steps;
            if (p.wait == FrameWait::AtOnce) ++shownAtOnce;
        }
        Vidl_LeaveLoop();
        EXPECT_EQ(steps, t.steps) << t.name;
        EXPECT_GE(shownAtOnce, 1) << t.name;
    }
}
