// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "ui_driver.h"

#include <gtest/gtest.h>

#include "glyphbox.h"
#include "pushed_keys.h"
#include "vidl.h"
#include "vidl_testing.h"
#include "window_noise.h"

namespace {
UiScript script;
size_t next = 0;
int framesPresented = 0;
int stalledFrames = 0;  // in a row with events the loop has not taken yet
int waitedFrames = 0;   // of the current wait
int idleFrames = 0;     // after the script
std::string failure;
std::vector<std::vector<Cell>> snapshots;

// Generous: software rendering under a shared load can be slow.
constexpr int kWaitFrames = 4000;

void Fail(const std::string& why) {
    if (failure.empty()) failure = why + "\n" + ScreenText();
    next = script.size();
}

bool Needed(size_t from) {
    for (size_t i = from; i < script.size(); ++i) {
        if (script[i].needed) return true;
    }
    return false;
}

UiStep Action(std::function<void()> act) {
    return {std::move(act), nullptr, "", true};
}

UiStep Wait(std::string awaited, std::function<bool()> ready) {
    return {nullptr, std::move(ready), std::move(awaited), true};
}

void RunWait(const std::function<bool()>& ready, const std::string& awaited) {
    const size_t before = script.size();
    if (ready()) {
        ++next;
        waitedFrames = 0;
    } else if (script.size() != before) {
        waitedFrames = 0;  // it answered with steps of its own
    } else if (++waitedFrames > kWaitFrames) {
        Fail(awaited);
    }
}

void OnFrame() {
    ++framesPresented;
    // A loop that has not taken every event yet has not shown its answer to
    // them either. Key releases show nothing, and a loop may present frames
    // after it took a press without polling again (a game that draws its
    // answer, then waits anew and drops what was queued): they do not hold up.
    SDL_Event queued;
    if (SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_ALLEVENTS & ~SDL_KEYUPMASK) > 0) {
        if (++stalledFrames > kWaitFrames) Fail("the loop left events in the queue");
        return;
    }
    stalledFrames = 0;
    if (!failure.empty()) {
        // Whatever still waits must end: the test reports the failure.
        PushEventAsKeyboard(QuitEvent());
        return;
    }
    if (next >= script.size()) {
        if (++idleFrames > kWaitFrames) Fail("still waiting for input after the script ended");
        return;
    }
    // A copy: a step may put steps of its own before the rest.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const UiStep step = script[next];
    if (step.ready) {
        RunWait(step.ready, step.awaited);
        return;
    }
    ++next;
    waitedFrames = 0;
    step.act();
}
}  // namespace

bool OpenTestWindow(int width, int height, int framesPerSecond) {
    if (Vidl_Init("Numbolix test", "", width, height, 0, 0, framesPerSecond, 0) != 1) return false;
    IgnoreWindowNoise();
    return true;
}

void StartTestConsole(int columns, int rows, int displayWidth, int displayHeight) {
    ASSERT_TRUE(OpenTestWindow(displayWidth, displayHeight)) << SDL_GetError();
    ASSERT_EQ(Glyphbox_Init("Data/Fonts/ASCII.fon", 3, columns, rows, 0, 15, 0), 1);
}

void StopTestConsole() {
    Vidl_SetFrameHook(nullptr);
    QuitRequested = 1;
    Glyphbox_Quit();
    Vidl_Quit();
}

UiStep Key(int symbol, int character) {
    return Action([=] {
        PushEventAsKeyboard(KeyDownEvent(symbol, character));
        UiStep release = Release(symbol);
        release.needed = false;
        RunNext({release});
    });
}
UiStep Return() {
    return Key(SDLK_RETURN, 13);
}
UiStep Escape() {
    return Key(SDLK_ESCAPE, 27);
}
UiStep Right() {
    return Key(SDLK_RIGHT);
}
UiStep Left() {
    return Key(SDLK_LEFT);
}
UiStep Down() {
    return Key(SDLK_DOWN);
}

UiStep Press(int symbol, int character) {
    return Action([=] { PushEventAsKeyboard(KeyDownEvent(symbol, character)); });
}

UiStep Release(int symbol) {
    return Action([=] { PushEventAsKeyboard(KeyUpEvent(symbol)); });
}

UiScript Type(const std::string& text) {
    UiScript keys;
    for (const char c : text) {
        const int code = static_cast<unsigned char>(c);
        keys.push_back(Key(KeySymbolOf(code), code));
    }
    return keys;
}

UiScript Type(const std::u16string& text) {
    UiScript keys;
    for (const char16_t c : text) keys.push_back(Key(KeySymbolOf(c), c));
    return keys;
}

UiStep Pumped(std::vector<SDL_Event> events) {
    return Action([events = std::move(events)] { PushTogether(events); });
}

UiStep Click() {
    return Action([] { PushEventAsKeyboard(MouseUpEvent()); });
}

UiStep Close() {
    return Action([] { PushEventAsKeyboard(QuitEvent()); });
}

UiStep Call(std::function<void()> call) {
    return Action(std::move(call));
}

UiStep Idle(int frames) {
    // The count lives in the driver: the hook runs a copy of the step.
    return Wait("idle for too long", [frames] { return waitedFrames + 1 >= frames; });
}

UiStep Snap() {
    return Action([] { snapshots.push_back(ScreenBuffer.cells); });
}

UiStep WaitFor(const std::string& text) {
    return Wait("never shown: " + text,
                [text] { return ScreenText().find(text) != std::string::npos; });
}

UiStep WaitGone(const std::string& text) {
    return Wait("never went away: " + text,
                [text] { return ScreenText().find(text) == std::string::npos; });
}

UiStep WaitUntil(std::function<bool()> ready) {
    return Wait("never ready: a condition of the test", std::move(ready));
}

UiStep Respond(std::function<void()> react) {
    UiStep step = Wait("nothing to react to for too long", [react = std::move(react)] {
        react();
        return false;
    });
    step.needed = false;
    return step;
}

void RunNext(UiScript steps) {
    script.insert(script.begin() + static_cast<std::ptrdiff_t>(next), steps.begin(), steps.end());
}

UiScript Steps(std::initializer_list<UiScript> parts) {
    UiScript all;
    for (const UiScript& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

void RunScript(UiScript steps) {
    script = std::move(steps);
    next = 0;
    framesPresented = stalledFrames = waitedFrames = idleFrames = 0;
    failure.clear();
    snapshots.clear();
    Vidl_SetFrameHook(OnFrame);
}

std::string ScriptFailure() {
    if (!failure.empty()) return failure;
    if (Needed(next)) return "script stopped at step " + std::to_string(next);
    return "";
}

bool ScriptDone() {
    return failure.empty() && !Needed(next);
}

int FramesPresented() {
    return framesPresented;
}

const std::vector<std::vector<Cell>>& Snapshots() {
    return snapshots;
}

std::string RowText(const std::vector<Cell>& cells, int row) {
    std::string text;
    for (int x = 0; x < ScreenBuffer.width; ++x) {
        text += static_cast<char>(CellAt(cells, x, row).character);
    }
    return text;
}

std::string RowText(int x, int y, int count) {
    return RowText(ScreenBuffer.cells, y)
        .substr(static_cast<size_t>(x), static_cast<size_t>(count));
}

std::string ScreenText(const std::vector<Cell>& cells) {
    std::string text;
    for (int y = 0; y < ScreenBuffer.height; ++y) text += RowText(cells, y) + "\n";
    return text;
}

std::string ScreenText() {
    return ScreenText(ScreenBuffer.cells);
}

const Cell& CellAt(const std::vector<Cell>& cells, int x, int y) {
    return cells[static_cast<size_t>(x) + static_cast<size_t>(y) * ScreenBuffer.width];
}

const Cell& CellAt(int x, int y) {
    return CellAt(ScreenBuffer.cells, x, y);
}
