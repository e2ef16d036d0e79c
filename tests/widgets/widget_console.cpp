// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "widget_console.h"

#include "glyphbox.h"
#include "pushed_keys.h"
#include "vidl.h"
#include "vidl_testing.h"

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

void WidgetConsoleTest::TearDownTestSuite() {
    Vidl_SetFrameHook(nullptr);
    if (ScreenBuffer.width != 0) Glyphbox_Quit();
    programDir.reset();
}

void WidgetConsoleTest::StartConsole(int columns, int rows) {
    if (ScreenBuffer.width != 0) Glyphbox_Quit();
    ASSERT_EQ(Glyphbox_Init("Data/Fonts/ASCII.fon", 2, columns, rows, 0, 15, 0), 1);
}

// The window and the console start here, not in SetUpTestSuite: a console
// that cannot start must fail every test rather than skip it.
void WidgetConsoleTest::SetUp() {
    if (!programDir) {
        programDir = std::make_unique<TempProgramDir>();
        programDir->Use();
    }
    if (!WindowEnvironment::opened) {
        ASSERT_TRUE(OpenTestWindow(1280, 1024));
        WindowEnvironment::opened = true;
    }
    if (ScreenBuffer.width != 80 || ScreenBuffer.height != 50) {
        ASSERT_NO_FATAL_FAILURE(StartConsole(80, 50));
    }
    QuitRequested = 0;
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
