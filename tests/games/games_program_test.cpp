// Closing the window during a game, through the real program.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "whole_program.h"

using namespace std::chrono_literals;

namespace {
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Shows(const std::string& dump, const std::string& text, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadFile(dump).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

bool WaitForScreen(const std::string& dump, const std::string& text) {
    if (Shows(dump, text, 20s)) return true;
    ADD_FAILURE() << "never shown: " << text << "\n" << ReadFile(dump);
    return false;
}
}  // namespace

// The close ends the game as an aborted run, and the program ends normally.
TEST(GamesProgram, ClosedWindowDuringTheAlphabetGameEndsTheProgram) {
    TempProgramDir dir;
    dir.WriteSettings("[GENERAL]\nFULLSCREEN=0\nRESOLUTION_X=640\nRESOLUTION_Y=400\n");
    const std::string dump = dir.path + "screen.txt";
    XServer x;
    RunningProgram program(x, dir, {"ANNA"}, {"NUMBOLIX_SCREEN_DUMP=" + dump});
    ASSERT_TRUE(WaitForScreen(dump, "HALLO ANNA"));
    program.Key("Return");  // the first entry, "Alfabet"
    ASSERT_TRUE(WaitForScreen(dump, "WAS KOMMT ALS NAECHSTES?"));
    // A key typed before the game waits is dropped: type until B stands beside A.
    const std::string aThenB = "A\u2592B";
    for (int attempt = 0; attempt < 5 && !Shows(dump, aThenB, 2s); ++attempt) program.Key("b");
    ASSERT_TRUE(WaitForScreen(dump, aThenB));
    program.CloseWindow();
    EXPECT_EQ(program.WaitExit(), 0) << program.Stderr();
    const std::string protocol = dir.Read("Protocols/ANNA.txt");
    EXPECT_TRUE(std::regex_search(
        protocol, std::regex("\"Alfabet\" nach \\d+\\.\\d Minuten abgebrochen \\(4\\.0%\\)\n$")))
        << protocol;
}
