// A real console for widget tests and scripted input fed to the running
// widget loops frame by frame through the per-frame hook.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "program_dir.h"

// Opens the test window once per test process and starts the console with the
// given grid; every test starts without a quit request.
class WidgetConsoleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
    // Restarts the console with another grid.
    static void StartConsole(int columns, int rows);

private:
    static std::unique_ptr<TempProgramDir> programDir;
};

// One action per presented frame: the hook runs the next one after each
// frame. Once the script is used up and a widget still runs after many more
// frames, quit events end it and the script counts as overrun.
struct Script {
    std::vector<std::function<void()>> frames;

    // A key press in one frame and its release in the next.
    Script& Key(int symbol, int character = 0);
    // Only the press; the key stays held until Release.
    Script& Press(int symbol, int character = 0);
    Script& Release(int symbol);
    // Events queued at once and the keyboard state left alone: what the compat
    // layer delivers for a tap between two pumps, repeats of its own included.
    Script& Pumped(std::vector<SDL_Event> events);
    Script& Click();
    Script& Quit();
    // Runs `check` on the screen as the last presented frame showed it.
    Script& Check(std::function<void()> check);
    Script& Idle(int frameCount = 1);
};

// Installs the script for the next widget call; returns the frames counter.
void RunScript(const Script& script);
// Removes the hook; false when the script was not used up or a widget overran.
bool ScriptFinishedCleanly();
int FramesPresented();
