// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <crypt.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "password.h"
#include "program_dir.h"
#include "settings.h"

TEST(IsPasswordHash, KnowsTheCryptPrefixes) {
    struct Case {
        const char* value;
        bool hash;
    };
    const Case cases[] = {
        {"$y$j9T$abc$def", true}, {"$6$salt$x", true},  {"$5$salt$x", true}, {"$2b$10$x", true},
        {"geheim", false},        {"$1$salt$x", false}, {"$y", false},       {"", false},
        {" $y$j9T$a$b", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPasswordHash(c.value), c.hash) << c.value;
}

TEST(PasswordMatches, PlainValuesCompareExactly) {
    EXPECT_TRUE(PasswordMatches("Geheim 1", "Geheim 1"));
    EXPECT_FALSE(PasswordMatches("geheim 1", "Geheim 1"));
    EXPECT_FALSE(PasswordMatches("Geheim", "Geheim 1"));
    EXPECT_TRUE(PasswordMatches("", ""));
    EXPECT_FALSE(PasswordMatches("", "x"));
}

TEST(HashPassword, SaltedYescryptThatOnlyTheRightPasswordMatches) {
    const std::string first = HashPassword("Mama 2");
    const std::string second = HashPassword("Mama 2");
    ASSERT_EQ(first.rfind("$y$", 0), 0u) << first;
    EXPECT_NE(first, second);  // a fresh salt each time
    EXPECT_EQ(first.find("Mama"), std::string::npos);
    EXPECT_EQ(first.find('#'), std::string::npos);  // would start a settings comment
    EXPECT_TRUE(PasswordMatches("Mama 2", first));
    EXPECT_TRUE(PasswordMatches("Mama 2", second));
    EXPECT_FALSE(PasswordMatches("mama 2", first));
    EXPECT_FALSE(PasswordMatches("", first));
    // Typing the stored hash itself is not the password.
    EXPECT_FALSE(PasswordMatches(first, first));
}

TEST(PasswordMatches, ABrokenHashMatchesNothing) {
    EXPECT_FALSE(PasswordMatches("", "$y$"));
    EXPECT_FALSE(PasswordMatches("x", "$6$"));
    EXPECT_FALSE(PasswordMatches("*0", "$2b$"));
}

TEST(PasswordHashTooCostly, RefusesHashesFarCostlierThanOurs) {
    struct Case {
        std::string stored;
        bool tooCostly;
    };
    const Case cases[] = {
        {HashPassword("Mama 2"), false},
        {"$y$j9T$salt$", false},      // N 2^12, r 32: what numbolix-passwd writes
        {"$y$jAT$salt$", false},      // N 2^13: twice
        {"$y$jBT$salt$", true},       // N 2^14: four times
        {"$y$j75$salt$", false},      // N 2^10, r 8
        {"$y$jFT$salt$", true},       // N 2^17
        {"$y$jjT$salt$", true},       // N 2^48
        {"$y$jzT$salt$", false},      // unreadable: crypt refuses it at once
        {"$y$j9j$salt$", false},      // r 48 with N 2^12: 1.5 times
        {"$y$jAj$salt$", true},       // r 48 with N 2^13: 3 times
        {"$y$j9T/$salt$", true},      // extra parameters: parallelism and the like
        {"$y$j9T6.$salt$", true},     // p given
        {"$y$jz.....T$salt$", true},  // a six-character number for log2 N
        {"$y$", false},               // broken: crypt refuses it at once
        {"$6$salt$", false},
        {"$6$rounds=5000$salt$", false},
        {"$6$rounds=50000$salt$", false},
        {"$6$rounds=50001$salt$", true},
        {"$6$rounds=999999999$salt$", true},
        {"$5$rounds=99999999999999999999999$salt$", true},
        {"$5$rounds=$salt$", false},
        {"$2b$05$abcdefghijklmnopqrstuu", false},
        {"$2b$10$abcdefghijklmnopqrstuu", false},
        {"$2b$11$abcdefghijklmnopqrstuu", true},
        {"$2b$31$abcdefghijklmnopqrstuu", true},
        {"plain", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PasswordHashTooCostly(c.stored), c.tooCostly) << c.stored;
        // A refused hash is never checked, so it matches nothing.
        if (c.tooCostly) {
            EXPECT_FALSE(PasswordMatches("", c.stored)) << c.stored;
        }
    }
}

TEST(PasswordHashTooCostly, ReadsTheCostsLibxcryptWrites) {
    // libxcrypt's yescrypt costs 1 to 11 double the work at each step from 3
    // on; ours is 5, so up to 6 is allowed.
    for (unsigned long count = 1; count <= 11; ++count) {
        char setting[CRYPT_GENSALT_OUTPUT_SIZE];
        ASSERT_NE(crypt_gensalt_rn("$y$", count, nullptr, 0, setting, sizeof setting), nullptr);
        EXPECT_EQ(PasswordHashTooCostly(setting), count > 6) << setting;
    }
}

TEST(PasswordMatches, ATooCostlyHashMatchesNothingAndReturnsAtOnce) {
    // Checked with crypt, each of these would freeze the window for minutes
    // (the test's time limit catches that).
    EXPECT_FALSE(PasswordMatches("abc", "$6$rounds=999999999$salz$"));
    EXPECT_FALSE(PasswordMatches("abc", "$2b$31$abcdefghijklmnopqrstuu"));
    EXPECT_FALSE(PasswordMatches("abc", "$y$jZT$abcdefgh$"));
}

TEST(PasswordProblem, WhatThePasswordBoxCannotTake) {
    const char* const kCharacter = "nicht annimmt";
    const struct {
        std::string password;
        const char* reason;  // a part of it; "" for a password that fits
    } cases[] = {
        {"Mama 2", ""},
        {std::string(16, 'x'), ""},
        {" !\"#$%&'()*+,-./", ""},
        {"09:;<=>?@[\\]^_`", ""},
        {"{|}~AZaz", ""},
        {"", "leer"},
        {std::string(17, 'x'), "laenger als 16"},
        {"a\tb", kCharacter},
        {"a\x7f", kCharacter},
        {"\xe4rger", kCharacter},      // Latin-1
        {"Sch\xc3\xb6n", kCharacter},  // UTF-8
        {"Gr\xc3\xbc\xc3\x9f"
         "e",
         kCharacter},  // UTF-8, ü and ß
        {"Stra\xc3\x9f"
         "e 1234567890",
         kCharacter},  // 16 characters in 17 bytes: the umlaut is why
    };
    for (const auto& c : cases) {
        const std::string problem = PasswordProblem(c.password);
        if (*c.reason == 0) {
            EXPECT_EQ(problem, "") << c.password;
        } else {
            EXPECT_NE(problem.find(c.reason), std::string::npos) << c.password << ": " << problem;
        }
    }
}

namespace {
struct ToolRun {
    int status;
    std::string output;
};

// Runs the installed tool with `input` on its standard input.
ToolRun RunPasswdTool(const std::string& arguments, const std::string& input) {
    const std::string command = "printf '%s' '" + input + "' | '" + RuntimeDir() +
                                "/numbolix-passwd' " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}
}  // namespace

TEST(NumbolixPasswd, StoresOnlyAHashThatTheNameChangeAccepts) {
    TempProgramDir dir;
    dir.WriteSettings("[GENERAL]\nPLAYER_NAME=ANNA\nNAME_CHANGE_PASSWORD=alt   # von Hand\n");
    const ToolRun run = RunPasswdTool("--file '" + dir.path + "Numbolix.ini'", "Papa 7\n");
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string file = dir.Read("Numbolix.ini");
    EXPECT_EQ(file.find("Papa"), std::string::npos) << file;
    EXPECT_NE(file.find("PLAYER_NAME=ANNA"), std::string::npos) << file;
    const std::string stored =
        IniReadString("GENERAL", "NAME_CHANGE_PASSWORD", "", dir.path + "Numbolix.ini");
    EXPECT_TRUE(IsPasswordHash(stored)) << stored;
    EXPECT_TRUE(PasswordMatches("Papa 7", stored));
    EXPECT_FALSE(PasswordMatches("alt", stored));
    EXPECT_FALSE(PasswordMatches("papa 7", stored));
}

TEST(NumbolixPasswd, RefusesWhatTheBoxCannotTypeAndChangesNothing) {
    const struct {
        const char* input;
        const char* reason;
    } refused[] = {
        {"", "Kein Passwort gelesen."},
        {"\n", "Das Passwort ist leer."},
        {"siebzehn Zeichen!\n", "laenger als 16 Zeichen"},
        {"Sch\xc3\xb6n\n", "nicht annimmt"},
        {"Sch\xf6n\n", "nicht annimmt"},
    };
    for (const auto& c : refused) {
        TempProgramDir dir;
        dir.WriteSettings("[GENERAL]\nNAME_CHANGE_PASSWORD=alt\n");
        const ToolRun run = RunPasswdTool("--file '" + dir.path + "Numbolix.ini'", c.input);
        EXPECT_EQ(run.status, 1) << c.input;
        EXPECT_NE(run.output.find(c.reason), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Nichts geaendert."), std::string::npos) << run.output;
        EXPECT_EQ(dir.Read("Numbolix.ini"), "[GENERAL]\nNAME_CHANGE_PASSWORD=alt\n") << c.input;
    }
}

namespace {
// The tool on a terminal of its own. Each answer is typed once the tool asks
// for it: its prompt shown and the echo off (the tool flushes what was typed
// before). "\x04" ends the input.
ToolRun RunPasswdOnTerminal(const std::string& file, const std::vector<std::string>& answers) {
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0) return {-1, ""};
    if (child == 0) {
        const std::string tool = RuntimeDir() + "/numbolix-passwd";
        execl(tool.c_str(), tool.c_str(), "--file", file.c_str(), nullptr);
        _exit(127);
    }
    std::string output;
    auto prompts = [&] {
        size_t count = 0;
        for (const char* prompt : {"Neues Passwort: ", "Passwort wiederholen: "}) {
            for (size_t at = output.find(prompt); at != std::string::npos;
                 at = output.find(prompt, at + 1))
                ++count;
        }
        return count;
    };
    auto echoOff = [&] {
        termios modes{};
        return tcgetattr(terminal, &modes) == 0 && (modes.c_lflag & ECHO) == 0;
    };
    int status = -1;
    size_t answered = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd readable{terminal, POLLIN, 0};
        if (poll(&readable, 1, 10) > 0) {
            char buffer[256];
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            if (n > 0) output.append(buffer, static_cast<size_t>(n));
        }
        if (answered < answers.size() && prompts() > answered && echoOff()) {
            const std::string& answer = answers[answered++];
            EXPECT_EQ(write(terminal, answer.data(), answer.size()),
                      static_cast<ssize_t>(answer.size()));
        }
        int waited = 0;
        if (waitpid(child, &waited, WNOHANG) == child) {
            status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
            break;
        }
    }
    if (status == -1) {
        ADD_FAILURE() << "the tool did not end:\n" << output;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close(terminal);
    return {status, output};
}
}  // namespace

// Typed at the terminal, a password the game cannot type is refused with the
// reason and asked for again, so that nobody locks a child out.
TEST(NumbolixPasswd, AtTheTerminalARefusedPasswordIsAskedAgain) {
    TempProgramDir dir;
    dir.WriteSettings("[GENERAL]\nNAME_CHANGE_PASSWORD=alt\n");
    const std::string file = dir.path + "Numbolix.ini";
    const ToolRun run =
        RunPasswdOnTerminal(file, {"Sch\xc3\xb6n 7\n", "\t\n", "Schoen 7\n", "Schoen 7\n"});
    EXPECT_EQ(run.status, 0) << run.output;
    size_t reasons = 0;
    for (size_t at = run.output.find("nicht annimmt"); at != std::string::npos;
         at = run.output.find("nicht annimmt", at + 1))
        ++reasons;
    EXPECT_EQ(reasons, 2u) << run.output;
    const std::string stored = IniReadString("GENERAL", "NAME_CHANGE_PASSWORD", "", file);
    EXPECT_TRUE(PasswordMatches("Schoen 7", stored)) << stored;

    // Ending the input instead writes nothing.
    dir.WriteSettings("[GENERAL]\nNAME_CHANGE_PASSWORD=alt\n");
    const ToolRun ended = RunPasswdOnTerminal(file, {"Sch\xc3\xb6n\n", "\x04"});
    EXPECT_EQ(ended.status, 1) << ended.output;
    EXPECT_NE(ended.output.find("nicht annimmt"), std::string::npos) << ended.output;
    EXPECT_EQ(dir.Read("Numbolix.ini"), "[GENERAL]\nNAME_CHANGE_PASSWORD=alt\n");
}

TEST(NumbolixPasswd, UnknownOptionsShowTheUsage) {
    const ToolRun run = RunPasswdTool("--foo", "x\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("numbolix-passwd [--file PFAD]"), std::string::npos);
}

TEST(NumbolixPasswd, AnUnwritableFileIsReported) {
    TempProgramDir dir;
    const ToolRun run = RunPasswdTool("--file '" + dir.path + "fehlt/Numbolix.ini'", "Papa 7\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("kann nicht geschrieben werden"), std::string::npos);
}
