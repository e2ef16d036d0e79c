// A drill through the real program: chosen in the menu, answered through
// XTEST, the screen read from the program's screen text view.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "settings.h"
#include "whole_program.h"

using namespace std::chrono_literals;

namespace {
const char* const kSettings =
    "[GENERAL]\nFULLSCREEN=0\nRESOLUTION_X=640\nRESOLUTION_Y=400\nPLAYER_NAME=ANNA\n";

struct Session {
    Session()
        : dump((dir.WriteSettings(kSettings), dir.path + "screen.txt")),
          program(x, dir, {}, {"NUMBOLIX_SCREEN_DUMP=" + dump}) {}

    std::string Screen() const {
        std::ifstream in(dump);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool WaitForScreen(const std::string& text, std::chrono::seconds timeout = 20s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (Screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        ADD_FAILURE() << "never shown: " << text << "\n" << Screen();
        return false;
    }
    // The "a + b =" task of the open answer box.
    std::string Task() const {
        const std::string screen = Screen();
        const size_t equals = screen.find(" =");
        if (equals == std::string::npos) return "";
        size_t start = equals;
        while (start > 0 && screen[start - 1] != ' ') --start;  // b
        start -= 3;                                             // " + "
        while (start > 0 && screen[start - 1] != ' ') --start;  // a
        return screen.substr(start, equals + 2 - start);
    }

    XServer x;
    TempProgramDir dir;
    std::string dump;
    RunningProgram program;
};

std::string Keys(const std::string& digits) {
    std::string keys;
    for (const char c : digits) keys += std::string(keys.empty() ? "" : " ") + c;
    return keys;
}
}  // namespace

// "Plus bis 100 einfach", one task answered right, then the window is closed:
// the run ends as an aborted one and the program ends with status 0.
TEST(DrillProgram, ClosingTheWindowDuringADrillAbortsAndEnds) {
    Session s;
    ASSERT_TRUE(s.WaitForScreen("HALLO ANNA \u2665"));
    s.program.Key("Home Down Return");
    ASSERT_TRUE(s.WaitForScreen("PLUS BIS 100 EINFACH"));
    ASSERT_TRUE(s.WaitForScreen("Aufgabe 1 von 20"));
    const std::string task = s.Task();
    int a = -1;
    int b = -1;
    ASSERT_EQ(std::sscanf(task.c_str(), "%d + %d =", &a, &b), 2) << task << "\n" << s.Screen();
    s.program.Key(Keys(std::to_string(a + b)) + " Return");
    ASSERT_TRUE(s.WaitForScreen("Aufgabe 2 von 20"));
    EXPECT_EQ(s.program.RepeatUntilExit([&] { s.program.CloseWindow(); }), 0) << s.program.Stderr();
    const std::string protocol = s.dir.Read("Protocols/ANNA.txt");
    EXPECT_NE(protocol.find("\"Plus bis 100 einfach\" nach "), std::string::npos) << protocol;
    EXPECT_NE(protocol.find("Minuten abgebrochen (5.0%)\n"), std::string::npos) << protocol;
    EXPECT_EQ(s.Screen().find("ERGEBNIS"), std::string::npos);
}
