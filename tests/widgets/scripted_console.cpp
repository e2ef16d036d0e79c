#include "scripted_console.h"

#include <cstdlib>
#include <string>

#include "glyphbox.h"
#include "graphics_driver.h"
#include "pushed_keys.h"
#include "vidl.h"
#include "window_noise.h"

namespace {
// The test command may not hand the source tree's location on; the build knows it.
const bool kSourceDirKnown = setenv("NUMBOLIX_SOURCE_DIR", NUMBOLIX_WIDGETS_SOURCE_DIR, 0) == 0;

std::vector<std::function<void()>> pending;
size_t nextFrame = 0;
int framesPresented = 0;
int idleFrames = 0;
bool overran = false;

constexpr int kOverrunFrames = 600;

void PushKey(Uint8 type, int symbol, int character) {
    PushEventAsKeyboard(type == SDL_KEYDOWN ? KeyDownEvent(symbol, character) : KeyUpEvent(symbol));
}

void PushType(Uint8 type) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEBUTTONUP) {
        event.button.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = SDL_RELEASED;
    }
    SDL_PushEvent(&event);
}

void OnFrame() {
    ++framesPresented;
    // The window's own events (focus, pointer) come through the same queue:
    // the next action waits until the loop has taken every queued event, so
    // a check never looks at a screen that has not seen the keys before it.
    SDL_Event queued;
    const bool waiting = SDL_PeepEvents(&queued, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0;
    if (!waiting && nextFrame < pending.size()) {
        std::function<void()> action = pending[nextFrame++];
        idleFrames = 0;
        action();
        return;
    }
    // A widget that does not end on its script is ended by quit events.
    if (++idleFrames > kOverrunFrames) {
        overran = true;
        PushType(SDL_QUIT);
    }
}
}  // namespace

std::unique_ptr<TempProgramDir> WidgetConsoleTest::programDir;

namespace {
// The window lives as long as the test process: SDL_mixer cannot be opened
// again after it was closed once.
class WindowEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        if (opened) Vidl_Quit();
    }
    static bool opened;
};
bool WindowEnvironment::opened = false;
[[maybe_unused]] ::testing::Environment* const windowEnvironment =
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
}  // namespace

// Started from SetUp, not SetUpTestSuite: a console that cannot start must
// fail every test rather than skip it.
void WidgetConsoleTest::SetUpTestSuite() {}

void WidgetConsoleTest::TearDownTestSuite() {
    Vidl_SetFrameHook(nullptr);
    if (ScreenBuffer.width != 0) Glyphbox_Quit();
    programDir.reset();
}

void WidgetConsoleTest::StartConsole(int columns, int rows) {
    if (ScreenBuffer.width != 0) Glyphbox_Quit();
    ASSERT_EQ(Glyphbox_Init("Data/Fonts/ASCII.fon", 2, columns, rows, 0, 15, 0), 1);
}

void WidgetConsoleTest::SetUp() {
    if (!programDir) {
        programDir = std::make_unique<TempProgramDir>();
        programDir->Use();
    }
    if (!WindowEnvironment::opened) {
        ASSERT_TRUE(kSourceDirKnown);
        ASSERT_EQ(Vidl_Init("Numbolix test", "", 1280, 1024, 0, 0, 1000, 0), 1);
        PinGraphicsDriver();
        IgnoreWindowNoise();
        WindowEnvironment::opened = true;
    }
    if (ScreenBuffer.width != 80 || ScreenBuffer.height != 50) {
        ASSERT_NO_FATAL_FAILURE(StartConsole(80, 50));
    }
    QuitRequested = 0;
    // No key stays held from an earlier test.
    ReleaseAllKeys();
    // The menu background with a few blinking cells, so that a restore that
    // loses the blink shows.
    Glyphbox_Clear(177, 6, 2, 0);
    for (int x = 0; x < ScreenBuffer.width; x += 3)
        Glyphbox_SetBlink(x, x % ScreenBuffer.height, 2);
}

void WidgetConsoleTest::TearDown() {
    Vidl_SetFrameHook(nullptr);
}

Script& Script::Key(int symbol, int character) {
    return Press(symbol, character).Release(symbol);
}

Script& Script::Press(int symbol, int character) {
    frames.emplace_back([=] { PushKey(SDL_KEYDOWN, symbol, character); });
    return *this;
}

Script& Script::Release(int symbol) {
    frames.emplace_back([=] { PushKey(SDL_KEYUP, symbol, 0); });
    return *this;
}

Script& Script::Pumped(std::vector<SDL_Event> events) {
    frames.emplace_back([events = std::move(events)] { PushTogether(events); });
    return *this;
}

Script& Script::Click() {
    frames.emplace_back([] { PushType(SDL_MOUSEBUTTONUP); });
    return *this;
}

Script& Script::Quit() {
    frames.emplace_back([] { PushType(SDL_QUIT); });
    return *this;
}

Script& Script::Check(std::function<void()> check) {
    frames.push_back(std::move(check));
    return *this;
}

Script& Script::Idle(int frameCount) {
    for (int i = 0; i < frameCount; ++i) frames.emplace_back([] {});
    return *this;
}

void RunScript(const Script& script) {
    pending = script.frames;
    nextFrame = 0;
    framesPresented = 0;
    idleFrames = 0;
    overran = false;
    Vidl_SetFrameHook(OnFrame);
}

bool ScriptFinishedCleanly() {
    Vidl_SetFrameHook(nullptr);
    return !overran && nextFrame == pending.size();
}

int FramesPresented() {
    return framesPresented;
}
