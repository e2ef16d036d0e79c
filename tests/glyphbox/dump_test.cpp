// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The screen text view: NUMBOLIX_SCREEN_DUMP is read once, so this binary
// sets it before anything presents a frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "console_fixture.h"
#include "glyphbox.h"
#include "vidl.h"

namespace {
// The process id makes the path unique to this process, so binaries running side by side do not
// share a dump.
const std::string kDumpPath =
    std::string(P_tmpdir) + "/numbolix-dump-" + std::to_string(getpid()) + ".txt";
// This namespace-scope initializer runs before any test, and so before any frame is presented. The
// result is kept so the test can assert it.
const bool kDumpSet = setenv("NUMBOLIX_SCREEN_DUMP", kDumpPath.c_str(), 1) == 0;

// Reads the whole file as bytes. When the file is missing, nothing is inserted and the result is
// "", which the unchanged-frame check relies on.
std::string ReadDump() {
    std::ifstream in(kDumpPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Control codes give symbols. Codes 0 and 32 give a blank, 255 gives a no-break space, and codes
// outside 0 to 255 give a blank.
TEST(Cp437, SymbolsLettersAndBlocks) {
    const struct {
        int code;
        const char* utf8;
    } cases[] = {
        {0, " "},   {32, " "},       {1, "☺"},   {3, "♥"},   {13, "♪"},  {16, "►"},  {17, "◄"},
        {31, "▼"},  {65, "A"},       {126, "~"}, {127, "⌂"}, {132, "ä"}, {148, "ö"}, {154, "Ü"},
        {177, "▒"}, {179, "│"},      {201, "╔"}, {219, "█"}, {225, "ß"}, {249, "∙"}, {250, "·"},
        {254, "■"}, {255, "\u00A0"}, {-1, " "},  {256, " "},
    };
    for (const auto& c : cases) EXPECT_STREQ(Glyphbox_Cp437ToUtf8(c.code), c.utf8) << c.code;
}

// Compares every pair in 1 to 255 except 32. Together with the case above, only 0 and 32 share a
// picture.
TEST(Cp437, EveryCodeButTheBlanksHasItsOwnPicture) {
    for (int a = 1; a < 256; ++a) {
        if (a == 32) continue;
        for (int b = a + 1; b < 256; ++b) {
            if (b == 32) continue;
            ASSERT_STRNE(Glyphbox_Cp437ToUtf8(a), Glyphbox_Cp437ToUtf8(b)) << a << " " << b;
        }
    }
}

class Dump : public ConsoleTest {
protected:
    // Removing the dump file means the next test starts without one.
    void TearDown() override {
        ConsoleTest::TearDown();
        std::remove(kDumpPath.c_str());
    }
};

TEST_F(Dump, EachChangedFrameReplacesTheFileWithTheScreenAsText) {
    ASSERT_TRUE(kDumpSet);
    std::remove(kDumpPath.c_str());
    ASSERT_EQ(Start(320, 240, 12, 3), 1);
    // Eleven bytes go on a twelve-column row. Column 11 keeps character 0, which the dump writes
    // as a blank.
    Glyphbox_Print("\x03\x0D\x10\x11 A\xB1\xB3\xDB\xF9\x84", 0, 0, 15, 1, 0);
    Glyphbox_PutCell(0, 1, 1, 4, 1, 0);
    Glyphbox_PutCell('z', 11, 2, 4, 1, 0);
    Vidl_PresentFrame();
    EXPECT_EQ(ReadDump(),
              "♥♪►◄ A▒│█∙ä \n"
              "            \n"
              "           z\n");

    // An unchanged screen is not written again.
    ASSERT_EQ(std::remove(kDumpPath.c_str()), 0);
    // Nothing changed, so nothing is written. The file removed just before stays absent, and
    // ReadDump returns "".
    Vidl_PresentFrame();
    EXPECT_EQ(ReadDump(), "");

    // Only the character of cell (0, 1) changes, which is enough to make the next frame write the
    // dump.
    Glyphbox_SetChar(219, 0, 1);
    Vidl_PresentFrame();
    EXPECT_EQ(ReadDump(),
              "♥♪►◄ A▒│█∙ä \n"
              "█           \n"
              "           z\n");
    // Written beside the file and renamed: nothing is left over.
    EXPECT_NE(access((kDumpPath + ".tmp").c_str(), F_OK), 0);
}
}  // namespace
