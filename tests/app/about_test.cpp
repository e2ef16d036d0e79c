// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The about box and the display test in a real window.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "about.h"
#include "glyphbox.h"
#include "program_dir.h"
#include "ui_driver.h"
#include "vidl.h"

namespace {
bool ShowsCodeTable() {
    return RowText(ScreenBuffer.cells, 13).substr(6, 3) == "065";
}

// The second picture: code 0, 1, 2 side by side from column 1 of row 1.
bool ShowsCharTable() {
    const std::vector<Cell>& cells = ScreenBuffer.cells;
    return !ShowsCodeTable() && CellAt(cells, 1, 1).character == 0 &&
           CellAt(cells, 2, 1).character == 1 && CellAt(cells, 3, 1).character == 2;
}

class Screens : public testing::Test {
protected:
    void SetUp() override { dir.Use(); }
    TempProgramDir dir;
};

void ExpectCell(const std::vector<Cell>& cells, int x, int y, int character, int foreground,
                int background) {
    const Cell& cell = CellAt(cells, x, y);
    EXPECT_EQ(cell.character, character) << x << "," << y;
    EXPECT_EQ(cell.foreground, foreground) << x << "," << y;
    EXPECT_EQ(cell.background, background) << x << "," << y;
    EXPECT_EQ(cell.blink, 0) << x << "," << y;
}
}  // namespace

TEST_F(Screens, DisplayTestOnEightyByFifty) {
    StartTestConsole(80, 50, 1280, 1024);
    RunScript(
        {WaitUntil(ShowsCodeTable), Snap(), Return(), WaitUntil(ShowsCharTable), Snap(), Click()});
    ShowDisplayTest();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    ASSERT_EQ(Snapshots().size(), 2u);

    const std::vector<Cell>& codes = Snapshots()[0];
    // Code 65: its label over columns 6 to 8 of row 13, the letter below the middle digit.
    EXPECT_EQ(RowText(codes, 13).substr(6, 3), "065");
    ExpectCell(codes, 6, 13, '0', 9, 1);
    ExpectCell(codes, 7, 14, 'A', 15, 1);
    // Sixteen codes a line, labels on rows 1, 4, ..., 46.
    for (int code = 0; code < 256; ++code) {
        const int x = 5 * (code % 16);
        const int y = 1 + 3 * (code / 16);
        char label[12];  // room for any int, so no compiler sees a cut
        std::snprintf(label, sizeof label, "%03d", code);
        EXPECT_EQ(RowText(codes, y).substr(static_cast<size_t>(x) + 1, 3), label);
        ExpectCell(codes, x + 2, y + 1, code, 15, 1);
        ExpectCell(codes, x, y, 0, 15, 1);
    }
    for (const int row : {0, 3, 48, 49}) {
        for (int x = 0; x < 80; ++x) ExpectCell(codes, x, row, 0, 15, 1);
    }

    const std::vector<Cell>& table = Snapshots()[1];
    struct RowCase {
        int row, firstCode, lastCode;
    };
    for (const RowCase& r :
         {RowCase{1, 0, 77}, RowCase{2, 78, 155}, RowCase{3, 156, 233}, RowCase{4, 234, 255}}) {
        for (int code = r.firstCode; code <= r.lastCode; ++code) {
            ExpectCell(table, 1 + code - r.firstCode, r.row, code, 15, 1);
        }
    }
    ExpectCell(table, 23, 4, 0, 15, 1);
    ExpectCell(table, 0, 1, 0, 15, 1);
    ExpectCell(table, 79, 1, 0, 15, 1);
    // One row per foreground from row 6, four cells per background.
    const int shades[4] = {178, 177, 176, 32};
    for (int foreground = 0; foreground < 16; ++foreground) {
        for (int background = 0; background < 16; ++background) {
            for (int k = 0; k < 4; ++k) {
                ExpectCell(table, 1 + 4 * background + k, 6 + foreground, shades[k], foreground,
                           background);
            }
        }
        ExpectCell(table, 65, 6 + foreground, 0, 15, 1);
    }
    for (const int row : {5, 22}) {
        for (int x = 0; x < 80; ++x) ExpectCell(table, x, row, 0, 15, 1);
    }
    StopTestConsole();
}

// The pictures wait as any key wait does: a close request ends the first one
// but asks nothing of the program, and the second picture follows.
TEST_F(Screens, DisplayTestGoesOnAfterAWindowClose) {
    StartTestConsole(80, 50, 1280, 1024);
    RunScript({WaitUntil(ShowsCodeTable), Close(), WaitUntil(ShowsCharTable), Return()});
    ShowDisplayTest();
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(QuitRequested, 0);
    StopTestConsole();
}

// Below 80 x 50 the first picture is the table of all characters.
TEST_F(Screens, DisplayTestSkipsTheCodeTableOnSmallScreens) {
    struct SizeCase {
        int columns, rows;
        int secondRowCode;  // the first code of row 2
    };
    for (const SizeCase& c : {SizeCase{80, 49, 78}, SizeCase{79, 50, 77}, SizeCase{40, 25, 38}}) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        StartTestConsole(c.columns, c.rows, 1280, 1024);
        RunScript({Snap(), Return()});
        ShowDisplayTest();
        EXPECT_TRUE(ScriptDone()) << ScriptFailure();
        ASSERT_EQ(Snapshots().size(), 1u);
        const std::vector<Cell>& first = Snapshots()[0];
        ExpectCell(first, 2, 1, 1, 15, 1);
        ExpectCell(first, 1, 2, c.secondRowCode, 15, 1);
        StopTestConsole();
    }
}

namespace {
// The version the Debian package carries, from the first line of its
// changelog ("numbolix (1.0.0) bookworm; ..."), without a Debian revision.
std::string PackageVersion() {
    const std::string changelog = ReadFile(SourceDir() + "/debian/changelog");
    const size_t open = changelog.find('(');
    const size_t close = changelog.find(')', open);
    if (open == std::string::npos || close == std::string::npos) return "";
    const std::string version = changelog.substr(open + 1, close - open - 1);
    return version.substr(0, version.find('-'));
}
}  // namespace

TEST_F(Screens, AboutTextBetweenTwoHearts) {
    StartTestConsole(80, 50, 1280, 1024);
    RunScript({WaitFor("Ueber das Programm"), Snap(), Click()});
    ShowAbout();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    ASSERT_EQ(Snapshots().size(), 1u);
    const std::string screen = ScreenText(Snapshots()[0]);

    // The box shows the version the package installs, from the one place
    // that sets it.
    const std::string version = PackageVersion();
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(version, NUMBOLIX_VERSION);
    // In this order, each on a line of its own; the first names the version.
    const std::vector<std::string> lines = {
        "Numbolix " + version,
        "Geschrieben von Numbolix-Team",
        "https://numbolix.example/",
        "\x03 FUER ALLE KINDER, DIE GERNE RECHNEN \x03",
        "Danksagungen:",
        "SDL - Simple DirectMedia Layer Library",
        "SDL_ttf - Font Library for SDL",
        "SDL_image - Image Library for SDL",
        "SDL_gfx - Image Processing Library for SDL",
        "FreeType - Font Engine",
        "NewDOS.fon - Extended ASCII-Font by Dimitar Toshkov Zhekov",
        "ASCII.fon - Extended ASCII-Font by Dimitar Toshkov Zhekov",
        "OpenGL - 3D Rendering API",
        "https://www.opengl.org/",
    };
    size_t previousRow = 0;
    for (const std::string& line : lines) {
        const size_t at = screen.find(line);
        ASSERT_NE(at, std::string::npos) << line << "\n" << screen;
        const size_t row = at / 81;
        EXPECT_GT(row, previousRow) << line;
        previousRow = row;
        const Cell& cell = CellAt(Snapshots()[0], static_cast<int>(at % 81), static_cast<int>(row));
        EXPECT_EQ(cell.foreground, 15) << line;
        EXPECT_EQ(cell.background, 6) << line;
    }
    // Nothing else on the version's line.
    const size_t versionAt = screen.find(lines[0]);
    EXPECT_EQ(screen[versionAt + lines[0].size()], '\0') << screen.substr(versionAt, 40);
    EXPECT_EQ(screen.find('*'), std::string::npos);
    StopTestConsole();
}
