#include "ui_driver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "glyphbox.h"
#include "graphics_driver.h"
#include "pushed_keys.h"
#include "vidl.h"
#include "window_noise.h"

namespace {
std::vector<UiStep> script;
size_t next = 0;
bool keyUpPending = false;
int pendingSymbol = 0;
int waitedFrames = 0;
int idleFrames = 0;
std::string failure;
std::vector<std::vector<Cell>> snapshots;

// Generous: software rendering under a shared load can be slow.
constexpr int kWaitFrames = 4000;
constexpr int kIdleFrames = 4000;

void PushKey(Uint8 type, int symbol, int character) {
    PushEventAsKeyboard(type == SDL_KEYDOWN ? KeyDownEvent(symbol, character) : KeyUpEvent(symbol));
}

void PushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void Fail(const std::string& why) {
    if (failure.empty()) failure = why;
    // Whatever waits now must end: the test reports the failure.
    PushQuit();
}

void OnFrame() {
    if (keyUpPending) {
        PushKey(SDL_KEYUP, pendingSymbol, 0);
        keyUpPending = false;
        return;
    }
    if (next >= script.size()) {
        if (++idleFrames > kIdleFrames) Fail("still waiting for input after the script ended");
        return;
    }
    UiStep& step = script[next];
    switch (step.kind) {
        case UiStep::kWaitFor:
            if (ScreenText().find(step.text) != std::string::npos) {
                ++next;
                waitedFrames = 0;
            } else if (++waitedFrames > kWaitFrames) {
                Fail("never shown: " + step.text + "\n" + ScreenText());
                next = script.size();
            }
            return;
        case UiStep::kWaitGone:
            if (ScreenText().find(step.text) == std::string::npos) {
                ++next;
                waitedFrames = 0;
            } else if (++waitedFrames > kWaitFrames) {
                Fail("never went away: " + step.text + "\n" + ScreenText());
                next = script.size();
            }
            return;
        case UiStep::kWaitUntil:
            if (step.ready()) {
                ++next;
                waitedFrames = 0;
            } else if (++waitedFrames > kWaitFrames) {
                Fail("never ready: " + step.text + "\n" + ScreenText());
                next = script.size();
            }
            return;
        case UiStep::kSnap:
            snapshots.push_back(ScreenBuffer.cells);
            ++next;
            return;
        case UiStep::kCall:
            step.call();
            ++next;
            return;
        case UiStep::kClose:
            PushQuit();
            ++next;
            return;
        case UiStep::kKey:
            PushKey(SDL_KEYDOWN, step.symbol, step.character);
            keyUpPending = true;
            pendingSymbol = step.symbol;
            ++next;
            return;
    }
}
}  // namespace

void StartTestConsole(int columns, int rows, int displayWidth, int displayHeight) {
    ASSERT_EQ(Vidl_Init("Numbolix test", "", displayWidth, displayHeight, 0, 0, 1000, 0), 1)
        << SDL_GetError();
    PinGraphicsDriver();
    IgnoreWindowNoise();
    ASSERT_EQ(Glyphbox_Init("Data/Fonts/ASCII.fon", 3, columns, rows, 0, 15, 0), 1);
}

void StopTestConsole() {
    Vidl_SetFrameHook(nullptr);
    QuitRequested = 1;
    Glyphbox_Quit();
    Vidl_Quit();
}

UiStep Key(int symbol, int character) {
    return {UiStep::kKey, symbol, character, "", nullptr, nullptr};
}
UiStep Return() {
    return Key(SDLK_RETURN, 13);
}
UiStep Escape() {
    return Key(SDLK_ESCAPE, 27);
}
UiStep Right() {
    return Key(SDLK_RIGHT, 0);
}
UiStep Left() {
    return Key(SDLK_LEFT, 0);
}
UiStep Down() {
    return Key(SDLK_DOWN, 0);
}
UiStep WaitFor(const std::string& text) {
    return {UiStep::kWaitFor, 0, 0, text, nullptr, nullptr};
}
UiStep WaitGone(const std::string& text) {
    return {UiStep::kWaitGone, 0, 0, text, nullptr, nullptr};
}
UiStep WaitUntil(std::function<bool()> ready) {
    return {UiStep::kWaitUntil, 0, 0, "a condition of the test", nullptr, std::move(ready)};
}
UiStep Snap() {
    return {UiStep::kSnap, 0, 0, "", nullptr, nullptr};
}
UiStep Close() {
    return {UiStep::kClose, 0, 0, "", nullptr, nullptr};
}
UiStep Call(std::function<void()> call) {
    return {UiStep::kCall, 0, 0, "", std::move(call), nullptr};
}

std::vector<UiStep> Type(const std::string& text) {
    std::vector<UiStep> keys;
    for (const char c : text) {
        const int code = static_cast<unsigned char>(c);
        // SDL names letter keys by their lower-case character.
        const int symbol = c >= 'A' && c <= 'Z' ? code - 'A' + 'a' : code;
        keys.push_back(Key(symbol, code));
    }
    return keys;
}

std::vector<UiStep> Type(const std::u16string& text) {
    std::vector<UiStep> keys;
    for (const char16_t c : text) keys.push_back(Key(KeySymbolOf(c), c));
    return keys;
}

void RunScript(std::vector<UiStep> steps) {
    script = std::move(steps);
    next = 0;
    keyUpPending = false;
    waitedFrames = idleFrames = 0;
    failure.clear();
    snapshots.clear();
    QuitRequested = 0;
    Vidl_SetFrameHook(OnFrame);
}

std::string ScriptFailure() {
    if (!failure.empty()) return failure;
    if (next < script.size()) return "script stopped at step " + std::to_string(next);
    return "";
}

bool ScriptDone() {
    return failure.empty() && next >= script.size();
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
