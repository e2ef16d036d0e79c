// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The message box and the input box on a real console, driven by scripted
// events and checked cell by cell.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pushed_keys.h"
#include "screen_fill.h"
#include "vidl.h"
#include "widget_console.h"
#include "widgets.h"

namespace {

using MessageBoxTest = WidgetConsoleTest;
using InputBoxTest = WidgetConsoleTest;

// Compares the character and both colours in one go but ignores the blink field, so a test that
// cares about blink reads CellAt directly, as the title test does.
bool CellIs(int x, int y, int character, int foreground, int background) {
    const Cell& cell = CellAt(x, y);
    return cell.character == character && cell.foreground == foreground &&
           cell.background == background;
}

// ---- Message box -------------------------------------------------------------------

TEST_F(MessageBoxTest, SmallBoxIsCentredAndTheScreenComesBack) {
    // Snapshot of every cell before the box opens, so the test can prove the box puts back exactly
    // what it covered; the indices before[x + y * 80] assume the 80-column console.
    const std::vector<Cell> before = ScreenBuffer.cells;
    // The Call step runs while the box is waiting for its key, so these checks see the box drawn;
    // the Press of 'a' afterwards closes it, which shows that any key ends a one-page box.
    RunScript({Call([&] {
                   // 16 x 5 at (32, 22): frame, one empty row above and below the text.
                   EXPECT_TRUE(CellIs(32, 22, 219, 15, 2));
                   // Width 12 + 4 = 16 and height 5 put the box at x = (80 - 16) / 2 = 32 and y =
                   // (50 - 5) / 2 = 22, so the far corner is at 32 + 15 = 47 and 22 + 4 = 26.
                   EXPECT_TRUE(CellIs(47, 26, 219, 15, 2));
                   // The cells just left of, right of and below the box must still hold what was
                   // there before, so the box covers exactly 16 x 5 cells.
                   EXPECT_TRUE(SameCell(CellAt(31, 22), before[31 + 22 * 80]));
                   EXPECT_TRUE(SameCell(CellAt(48, 26), before[48 + 26 * 80]));
                   EXPECT_TRUE(SameCell(CellAt(32, 27), before[32 + 27 * 80]));
                   // Padding cells inside the frame hold character 0 in the box colours, not
                   // spaces.
                   EXPECT_TRUE(CellIs(33, 23, 0, 15, 2));
                   // The text starts two cells in from the box corner, at 32 + 2 = 34 on row 22 +
                   // 2 = 24.
                   EXPECT_EQ(RowText(34, 24, 12), "Gespeichert!");
                   EXPECT_TRUE(CellIs(34, 24, 'G', 15, 2));
                   // The padding cells on both sides of the text, at 33 and at 34 + 12 = 46, are
                   // character 0 in the box colours.
                   EXPECT_TRUE(CellIs(33, 24, 0, 15, 2));
                   EXPECT_TRUE(CellIs(46, 24, 0, 15, 2));
               }),
               Press(SDLK_a, 'a')});
    // The 15 and the 2 become the foreground and background of every box cell checked above, and
    // the last argument is the narrow switch that the other tests set.
    Glyphbox_MessageBox("Gespeichert!", "", 1, 15, 2, 0, 0);
    // ScriptDone holds only when every scripted step was used, and ScriptFailure explains which
    // step was left over or went wrong.
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    // After the box returns, the whole buffer must equal the snapshot, not only the cells near the
    // box.
    EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
}

TEST_F(MessageBoxTest, LongTextShowsPagesOf46LinesOneKeyEach) {
    std::string text;
    // Builds 100 numbered lines; only the last has no newline. "Zeile 100" is the widest line at 9
    // characters.
    for (int i = 1; i <= 100; ++i) text += "Zeile " + std::to_string(i) + (i < 100 ? "\n" : "");
    const std::vector<Cell> before = ScreenBuffer.cells;
    // w = 9 + 4 = 13, h = 50: the box at (33, 0), text from column 35, row 2.
    auto pageShows = [](int first, int last) {
        // Each line sits on row 2 plus its offset from the first line on the page: 46 lines per
        // page fill rows 2 to 47 of the 50-row box.
        return [=] {
            for (int i = first; i <= last; ++i) {
                const std::string line = "Zeile " + std::to_string(i);
                EXPECT_EQ(RowText(35, 2 + i - first, static_cast<int>(line.size())), line);
            }
            // Only a page shorter than 46 lines has a free row after its last line, and that row
            // must hold padding rather than text left over from the page before.
            if (last - first < 45) {
                // For the last page, 93 to 100, this is row 2 + 7 + 1 = 10.
                EXPECT_TRUE(CellIs(35, 2 + last - first + 1, 0, 15, 1));
            }
            // The box corners at (33, 0) and (33 + 12, 49) show that a 100-line text gets a box as
            // tall as the screen.
            EXPECT_TRUE(CellIs(33, 0, 219, 15, 1));
            EXPECT_TRUE(CellIs(45, 49, 219, 15, 1));
        };
    };
    // 100 lines make ceil(100 / 46) = 3 pages: 1 to 46, 47 to 92 and 93 to 100, and each page
    // needs one key.
    RunScript({Call(pageShows(1, 46)), Press(SDLK_SPACE, ' '), Idle(),   //
               Call(pageShows(47, 92)), Press(SDLK_SPACE, ' '), Idle(),  //
               Call(pageShows(93, 100)), Press(SDLK_SPACE, ' ')});
    Glyphbox_MessageBox(text, "", 1, 15, 1, 0, 0);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();  // three presses, no fourth wait
    EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
}

// A close request on the first of three pages ends the box there and stays
// set for the caller; the screen comes back as it was.
TEST_F(MessageBoxTest, CloseRequestEndsEveryPage) {
    std::string text;
    // Unlike the text above, every line here ends in a newline.
    for (int i = 1; i <= 100; ++i) text += "Zeile " + std::to_string(i) + "\n";
    const std::vector<Cell> before = ScreenBuffer.cells;
    // The script holds only the close request, so any page that waited for a key would leave the
    // box without a step to read.
    RunScript({Close()});
    Glyphbox_MessageBox(text, "", 1, 15, 1, 0, 0);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();  // no page waited after the request
    // The request is still set after the box returns, so the code that called the box can see it
    // and stop.
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
}

TEST_F(MessageBoxTest, MouseReleaseTurnsThePage) {
    // "Hey" gives a box 3 + 4 = 7 wide at x = 36, so the text starts at 38 on row 24; the Click
    // alone must end the page.
    RunScript({Call([] { EXPECT_EQ(RowText(38, 24, 3), "Hey"); }), Click()});
    Glyphbox_MessageBox("Hey", "", 1, 15, 6, 0, 0);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

TEST_F(MessageBoxTest, TitleCutOutOfTheTopBand) {
    RunScript({Call([] {
                   // "FEHLER" is wider than the text: w = 10 at (35, 22).
                   EXPECT_TRUE(CellIs(35, 22, 219, 15, 4));
                   // The title sits in the top frame row, two cells in from the corner, at 35 + 2
                   // = 37.
                   EXPECT_EQ(RowText(37, 22, 6), "FEHLER");
                   // The title swaps the box colours, drawing 4 on 15 where the frame is 15 on 4.
                   EXPECT_TRUE(CellIs(37, 22, 'F', 4, 15));
                   // The sixth argument is 1 in this call, and the title cell carries blink 1.
                   EXPECT_EQ(CellAt(37, 22).blink, 1);
               }),
               Press(SDLK_RETURN, 13)});
    Glyphbox_MessageBox("Nein", "FEHLER", 0, 15, 4, 1, 0);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

TEST_F(MessageBoxTest, TitleTooWideShowsNothingAndWaitsForNothing) {
    const std::vector<Cell> before = ScreenBuffer.cells;
    RunScript({});
    // A title of 77 characters needs a box 77 + 4 = 81 wide, wider than the 80 columns, so no
    // frame may be presented and no key may be read.
    Glyphbox_MessageBox("Text", std::string(77, 'T'), 1, 15, 1, 0, 0);
    EXPECT_EQ(FramesPresented(), 0);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
}

// A console too low for a page of one line shows nothing instead of waiting
// for keys forever.
TEST_F(MessageBoxTest, ScreenTooLowForAPageShowsNothing) {
    // Each case names a console height and the narrow switch for the box.
    struct Case {
        int rows;
        int narrow;
    };
    // Both heights are too low for a page of one line; each case starts a fresh console of that
    // size.
    for (Case c : {Case{4, 0}, Case{7, 1}}) {
        ASSERT_NO_FATAL_FAILURE(StartConsole(80, c.rows));
        // Filling the screen with '.' makes any drawn cell differ from the snapshot.
        Glyphbox_Clear('.', 7, 0, 0);
        const std::vector<Cell> before = ScreenBuffer.cells;
        RunScript({});
        Glyphbox_MessageBox("Eine Zeile", "", 1, 15, 1, 0, c.narrow);
        // Streaming the row count makes a failure show which case failed.
        EXPECT_EQ(FramesPresented(), 0) << c.rows;
        EXPECT_TRUE(ScriptDone()) << ScriptFailure();
        EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
    }
}

// The box is 53 + 4 = 57 wide at x = (80 - 57) / 2 = 11, so the text starts at 13; two lines give
// height 6 at y = (50 - 6) / 2 = 22, so the text rows are 24 and 25.
TEST_F(MessageBoxTest, NarrowBoxWrapsAtTwoThirds) {
    // 80 / 1.5 = 53 columns: a 60-letter word is cut there.
    RunScript({Call([] {
                   EXPECT_EQ(RowText(13, 24, 53), std::string(53, 'x'));
                   EXPECT_EQ(RowText(13, 25, 7), std::string(7, 'x'));
               }),
               Press(SDLK_x, 'x')});
    // One word of 60 letters with no break point: the first 53 go on row 24, and the remaining 7
    // go on row 25.
    Glyphbox_MessageBox(std::string(60, 'x'), "", 1, 15, 1, 0, 1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

// ---- Input box ---------------------------------------------------------------------

TEST_F(InputBoxTest, DrillBoxGeometryAndRestore) {
    // The box is 2 + prompt 8 + 1 gap + field 5 + 2 = 18 wide, so x = (80 - 18) / 2 = 31 and the
    // field starts at 31 + 2 + 8 + 1 = 42.
    const std::vector<Cell> before = ScreenBuffer.cells;
    RunScript({Call([&] {
                   // 18 x 5 at (31, 22), prompt at (33, 24), field 42 to 46 of row 24.
                   EXPECT_TRUE(CellIs(31, 22, 219, 15, 1));
                   // The far corner is at 31 + 17 = 48 on row 22 + 4 = 26, and the cells beside
                   // the box on the prompt row keep their old contents.
                   EXPECT_TRUE(CellIs(48, 26, 219, 15, 1));
                   EXPECT_TRUE(SameCell(CellAt(49, 24), before[49 + 24 * 80]));
                   EXPECT_TRUE(SameCell(CellAt(30, 24), before[30 + 24 * 80]));
                   EXPECT_EQ(RowText(33, 24, 8), "12 + 5 =");
                   EXPECT_TRUE(CellIs(33, 24, '1', 15, 1));
                   // The gap cell between the prompt and the field is padding, character 0 in the
                   // box colours.
                   EXPECT_TRUE(CellIs(41, 24, 0, 15, 1));
                   // The field has as many cells as the maximum length, 5, drawn as spaces in the
                   // last two colours of the call, 15 on 0.
                   for (int x = 42; x <= 46; ++x) EXPECT_TRUE(CellIs(x, 24, ' ', 15, 0)) << x;
                   EXPECT_TRUE(CellIs(47, 24, 0, 15, 1));
                   // The cursor shows while an empty field is being edited.
                   EXPECT_EQ(Glyphbox_CursorVisible(), 1);
               }),
               Key(SDLK_1, '1'), Key(SDLK_7, '7'), Call([] {
                   EXPECT_EQ(RowText(42, 24, 5), "17   ");
                   EXPECT_TRUE(CellIs(42, 24, '1', 15, 0));
               }),
               Press(SDLK_RETURN, 13)});
    // Starting the answer as "alt" shows that the box overwrites it rather than appending to it.
    std::string answer = "alt";
    // The first three arguments after the answer are the initial text, the title and the prompt,
    // followed by the maximum length, the allow-empty and allow-space switches and the kind, in
    // the same order as EditCase; kind 2 is the whole-number field, and Return gives 1.
    EXPECT_EQ(Glyphbox_InputBox(answer, "", "", "12 + 5 =", 5, 0, 0, 2, 1, 15, 1, 15, 0), 1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(answer, "17");
    EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
}

// One row of the typing table: the input-box arguments that change, the keys to press before the
// final Return, and the answer that must come back.
struct EditCase {
    const char* name;
    std::string initial;
    int maxLength;
    int allowEmpty;
    int allowSpace;
    int kind;
    UiScript keys;
    std::string answer;
};

// Shared steps for the edit table; kDelete and kBackspace pass the characters 127 and 8 that those
// keys type.
const UiStep kEnd = Key(SDLK_END);
const UiStep kBackspace = Key(SDLK_BACKSPACE, 8);
const UiStep kDelete = Key(SDLK_DELETE, 127);
const UiStep kUmlaut = Key(0, 0xE4);  // a key SDL has no symbol for

// Kind 1 takes text, kind 2 whole numbers and kind 3 numbers with a point. An initial text starts
// selected: the first accepted character replaces all of it, while Right and End keep it. For
// example, with "1.5" selected a '.' is refused because the selection still holds a point, and '7'
// then replaces the selection to give "7".
const EditCase kEdits[] = {
    {"whole number with sign", "", 5, 0, 0, 2, Type("-42"), "-42"},
    {"sign refused after the first digit", "", 5, 0, 0, 2, Type("4-"), "4"},
    {"letters and points refused in whole numbers", "", 5, 0, 0, 2, Type("a1.+2"), "12"},
    {"plus sign first", "", 5, 0, 0, 2, Type("+7"), "+7"},
    {"comma becomes point, second point refused", "", 5, 0, 0, 3, Type("3,5."), "3.5"},
    {"sign replaces a selected number", "12", 5, 0, 0, 3, Type("-1"), "-1"},
    {"point refused while the selected text has one", "1.5", 5, 0, 0, 3, Type(".7"), "7"},
    {"maximum length", "", 3, 0, 0, 1, Type("12345"), "123"},
    {"space refused", "", 16, 0, 0, 1, Type("A B"), "AB"},
    {"space allowed", "", 16, 0, 1, 1, Type("A B"), "A B"},
    {"umlaut refused", "", 16, 0, 0, 1, {kUmlaut, Key(SDLK_x, 'x')}, "x"},
    {"first character replaces the selection", "ANNA", 16, 0, 0, 1, Type("B"), "B"},
    {"selected text may exceed the maximum", "ANNA", 2, 0, 0, 1, Type("BCD"), "BC"},
    {"right keeps the text", "ANNA", 16, 0, 0, 1, {Right(), kBackspace}, "ANN"},
    {"end keeps the text", "ANNA", 16, 0, 0, 1, {kEnd, Key(SDLK_s, 'S')}, "ANNAS"},
    {"end then backspace", "ANNA", 16, 0, 0, 1, {kEnd, kBackspace}, "ANN"},
    {"backspace clears a selection", "ANNA", 16, 1, 0, 1, {kBackspace}, ""},
    {"delete clears a selection", "ANNA", 16, 0, 0, 1, {kDelete, Key(SDLK_z, 'Z')}, "Z"},
    {"delete without selection does nothing", "", 16, 0, 0, 1, {Key(SDLK_z, 'Z'), kDelete}, "Z"},
    {"return on empty refused", "", 16, 0, 0, 1, {Return(), Key(SDLK_q, 'Q')}, "Q"},
    {"return on empty allowed", "", 16, 1, 0, 1, {}, ""},
};

// Every case gets a final Return appended, so a case whose keys are empty tests what Return does
// on the initial state.
TEST_F(InputBoxTest, TypingRules) {
    for (const EditCase& c : kEdits) {
        // Steps joins the case's keys and the closing Return into one script.
        RunScript(Steps({c.keys, {Press(SDLK_RETURN, 13)}}));
        std::string answer;
        const int result = Glyphbox_InputBox(answer, c.initial, "", "Eingabe:", c.maxLength,
                                             c.allowEmpty, c.allowSpace, c.kind, 1, 15, 1, 15, 0);
        // Streaming the case name makes a failure show which row of the table failed.
        EXPECT_TRUE(ScriptDone()) << c.name << ": " << ScriptFailure();
        EXPECT_EQ(result, 1) << c.name;
        EXPECT_EQ(answer, c.answer) << c.name;
    }
}

// First Escape puts the initial text back and selects it again; a second Escape leaves the box
// with 0.
TEST_F(InputBoxTest, EscapeFirstRestoresThenLeaves) {
    // "Name:" gives FW 16, box 26 wide at (27, 22), field from column 35.
    RunScript({Call([] {
                   EXPECT_EQ(RowText(35, 24, 4), "ANNA");
                   // Selected text is drawn with the field colours swapped, 0 on 15 instead of 15
                   // on 0, and the cursor is hidden while the text is selected.
                   EXPECT_TRUE(CellIs(35, 24, 'A', 0, 15));  // selected: swapped
                   EXPECT_TRUE(CellIs(39, 24, ' ', 15, 0));
                   EXPECT_EQ(Glyphbox_CursorVisible(), 0);
               }),
               Key(SDLK_b, 'B'), Call([] {
                   // Typing 'B' replaces the whole selection, and once nothing is selected the
                   // cursor shows.
                   EXPECT_EQ(RowText(35, 24, 4), "B   ");
                   EXPECT_TRUE(CellIs(35, 24, 'B', 15, 0));
                   EXPECT_EQ(Glyphbox_CursorVisible(), 1);
               }),
               Key(SDLK_ESCAPE, 27), Call([] {
                   EXPECT_EQ(RowText(35, 24, 4), "ANNA");
                   EXPECT_TRUE(CellIs(35, 24, 'A', 0, 15));
                   EXPECT_EQ(Glyphbox_CursorVisible(), 0);
               }),
               Press(SDLK_ESCAPE, 27)});
    // The cursor is hidden before the box opens, so the final check shows that the box restores
    // the state it found.
    Glyphbox_ShowCursor(0);
    std::string answer;
    // Leaving by Escape returns 0.
    EXPECT_EQ(Glyphbox_InputBox(answer, "ANNA", "", "Name:", 16, 0, 0, 1, 1, 15, 1, 15, 0), 0);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    // Even after Escape, the answer holds the initial text "ANNA".
    EXPECT_EQ(answer, "ANNA");
    EXPECT_EQ(Glyphbox_CursorVisible(), 0);  // as it was before
}

// With nothing edited, one Escape is enough, and the answer becomes the initial text, here "",
// instead of staying "x".
TEST_F(InputBoxTest, EscapeWithoutEditsLeavesAtOnce) {
    RunScript({Press(SDLK_ESCAPE, 27)});
    std::string answer = "x";
    EXPECT_EQ(Glyphbox_InputBox(answer, "", "", "Name:", 16, 0, 0, 1, 1, 15, 1, 15, 0), 0);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(answer, "");
}

// A close request ends the input box with 0, and unlike the line editor further down it still
// writes the typed text into the answer.
TEST_F(InputBoxTest, QuitEventEndsWithZeroKeepingTheTypedText) {
    const std::vector<Cell> before = ScreenBuffer.cells;
    RunScript({Key(SDLK_1, '1'), Key(SDLK_2, '2'), Close()});
    std::string answer;
    EXPECT_EQ(Glyphbox_InputBox(answer, "", "", "3 * 4 =", 5, 0, 0, 2, 1, 15, 1, 15, 0), 0);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(answer, "12");
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
}

TEST_F(InputBoxTest, MaskShowsStarsButAnswersTheText) {
    // "Bitte Passwort eingeben :" (25) with max 16: box 46 wide at (17, 22),
    // field from column 17 + 2 + 25 + 1 = 45.
    RunScript({Key(SDLK_g, 'g'), Key(SDLK_e, 'e'), Call([] {
                   // Each typed character shows as the mask character given as the last argument,
                   // while the rest of the field keeps showing spaces.
                   EXPECT_EQ(RowText(45, 24, 4), "**  ");
                   EXPECT_TRUE(CellIs(45, 24, '*', 15, 0));
               }),
               Press(SDLK_RETURN, 13)});
    std::string answer;
    EXPECT_EQ(Glyphbox_InputBox(answer, "", "", "Bitte Passwort eingeben :", 16, 1, 1, 1, 1, 15, 1,
                                15, 0, '*'),
              1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    // The answer holds the real characters, not the mask.
    EXPECT_EQ(answer, "ge");
}

TEST_F(InputBoxTest, TitleWidensTheBox) {
    // "MEIN TAGEBUCH" with a prompt of 33 and max 1024: FW = 80 - 1 - 33 - 14 = 32,
    // box 70 wide at (5, 22), title centred in the top band.
    RunScript({Call([] {
                   // The prompt of 33 and the field of 32 give 2 + 33 + 1 + 32 + 2 = 70, so x = 5
                   // and the far frame column is 74.
                   EXPECT_TRUE(CellIs(5, 22, 219, 15, 6));
                   EXPECT_TRUE(CellIs(74, 22, 219, 15, 6));
                   // The 13-character title is centred in the top band, at 5 + (70 - 13) / 2 = 33.
                   EXPECT_EQ(RowText(5 + (70 - 13) / 2, 22, 13), "MEIN TAGEBUCH");
                   // The field runs from 5 + 2 + 33 + 1 = 41 to 72, and column 73 is padding in
                   // the box colours.
                   EXPECT_TRUE(CellIs(41, 24, ' ', 15, 0));
                   EXPECT_TRUE(CellIs(72, 24, ' ', 15, 0));
                   EXPECT_TRUE(CellIs(73, 24, 0, 15, 6));
               }),
               Press(SDLK_ESCAPE, 27)});
    std::string answer;
    EXPECT_EQ(Glyphbox_InputBox(answer, "", "MEIN TAGEBUCH", "Schreibe etwas in dein Tagebuch :",
                                1024, 1, 1, 1, 1, 15, 6, 15, 0),
              0);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
}

// ---- Line editor -------------------------------------------------------------------

struct CodePageCase {
    const char* name;
    std::string initial;
    int maxLength;
    int kind;
    std::u16string typed;
    // The table checks the code-page result through the field cells and through the answer; the
    // typed string is UTF-16 so that characters above 127 can be typed.
    std::string field;  // the field's eight cells before Return, in code page 437
    std::string answer;
};

// A code-page field takes one byte per character that the font has, text fields (kInputText)
// refuse those characters, and name fields spell umlauts and sharp s as two ASCII letters. The
// limit counts stored bytes: with maximum 5, "abcd" plus a two-letter umlaut would make 6, so the
// umlaut is dropped and the 'e' after it makes "abcde", while "abc" plus two letters reaches
// exactly 5 and is taken.
const CodePageCase kCodePageEdits[] = {
    {"umlauts and sharp s", "", 16, kInputCodePageText, u"äöüÄÖÜß", "\x84\x94\x81\x8e\x99\x9a\xe1 ",
     "\x84\x94\x81\x8e\x99\x9a\xe1"},
    {"letters and signs of the upper half", "", 16, kInputCodePageText, u"éñ½µ░",
     "\x82\xa4\xab\xe6\xb0   ", "\x82\xa4\xab\xe6\xb0"},
    {"euro, section sign and pictures do nothing", "", 16, kInputCodePageText, u"5€§♪←☺x",
     "5x      ", "5x"},
    {"backspace takes the umlaut whole", "", 16, kInputCodePageText, u"Tür\b\bee", "Tee     ",
     "Tee"},
    {"the limit counts an umlaut as one", "", 3, kInputCodePageText, u"abäö", "ab\x84     ",
     "ab\x84"},
    {"the limit stops at an umlaut", "", 2, kInputCodePageText, u"äöü", "\x84\x94      ",
     "\x84\x94"},
    {"an umlaut replaces the selection", "ANNA", 16, kInputCodePageText, u"ä", "\x84       ",
     "\x84"},
    {"plain text (the password's) refuses umlauts", "", 16, kInputText, u"äxß", "x       ", "x"},
    {"a name spells an umlaut out", "", 16, kInputNameText, u"Jörg", "Joerg   ", "Joerg"},
    {"a name spells capitals and sharp s out", "", 16, kInputNameText, u"ÄÖÜß", "AEOEUEss",
     "AEOEUEss"},
    {"a name takes no other letter of the upper half", "", 16, kInputNameText, u"Renée½µ",
     "Rene    ", "Rene"},
    {"an umlaut that would pass the limit does nothing", "", 5, kInputNameText, u"abcdöe",
     "abcde   ", "abcde"},
    {"an umlaut up to the limit is taken", "", 5, kInputNameText, u"abcü", "abcue   ", "abcue"},
    {"a spelled umlaut replaces the selection", "ANNA", 16, kInputNameText, u"ö", "oe      ", "oe"},
    {"backspace takes one of the two letters", "", 16, kInputNameText, u"Jö\bhn", "John    ",
     "John"},
    {"number fields refuse umlauts", "", 5, kInputWholeNumber, u"1ä2", "12      ", "12"},
};

// Each case types its UTF-16 text, reads the eight field cells, then presses Return; the Call
// captures c by reference, which holds because the script runs inside Glyphbox_LineEdit within the
// same loop pass.
TEST_F(InputBoxTest, CodePageTextTakesWhatTheFontHasAbove127) {
    for (const CodePageCase& c : kCodePageEdits) {
        RunScript(Steps({Type(c.typed),
                         {Call([&] { EXPECT_EQ(RowText(10, 10, 8), c.field) << c.name; }),
                          Press(SDLK_RETURN, 13)}}));
        std::string work;
        std::string answer = c.initial;
        // The line editor draws an 8-wide field at (10, 10) in 15 on 0; work is its edit buffer,
        // and answer goes in as the initial text and comes back as the result.
        EXPECT_EQ(Glyphbox_LineEdit(work, answer, c.maxLength, 10, 10, 15, 0, 1, 1, 8, c.kind, 1,
                                    kExitReturn),
                  1)
            << c.name;
        EXPECT_TRUE(ScriptDone()) << c.name << ": " << ScriptFailure();
        EXPECT_EQ(answer, c.answer) << c.name;
    }
}

// A held umlaut follows the repeat rule of every typed key: once at once, not
// once a frame.
TEST_F(InputBoxTest, HeldUmlautTypesOnceBeforeTheRepeatIsDue) {
    // The key is held for five frames and then released; the field must show one code followed by
    // two blank cells, not one character per frame.
    RunScript({Press(0xE4, 0xE4), Idle(5), Release(0xE4),
               Call([] { EXPECT_EQ(RowText(10, 10, 3), "\x84  "); }), Press(SDLK_RETURN, 13)});
    std::string work;
    std::string answer;
    EXPECT_EQ(Glyphbox_LineEdit(work, answer, 16, 10, 10, 15, 0, 1, 1, 8, kInputCodePageText, 1,
                                kExitReturn),
              1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(answer, "\x84");
}

TEST_F(InputBoxTest, LongTextScrollsItsEndIntoTheField) {
    // The text is 40 characters long and the field 32 wide, while the maximum of 1024 never cuts
    // it.
    const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    ASSERT_EQ(text.size(), 40u);
    RunScript(Steps(
        {Type(text),
         {Call([&] {
              // After 40 characters the field shows characters 8 to 39, so the view starts at the
              // length minus 32 and the end of the text stays in sight.
              EXPECT_EQ(RowText(10, 30, 32), text.substr(8, 32));
              // The cell just past the field, at 10 + 32 = 42, is unchanged, so nothing is drawn
              // outside the field.
              EXPECT_TRUE(SameCell(CellAt(42, 30), Cell{177, 6, 2, 0}));
              EXPECT_EQ(Glyphbox_CursorVisible(), 1);
          }),
          Key(SDLK_BACKSPACE, 8), Call([&] { EXPECT_EQ(RowText(10, 30, 32), text.substr(7, 32)); }),
          Press(SDLK_RETURN, 13)}}));
    std::string work;
    std::string answer;
    EXPECT_EQ(Glyphbox_LineEdit(work, answer, 1024, 10, 30, 15, 0, 1, 1, 32, 1, 1, kExitReturn), 1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(answer, text.substr(0, 39));
    // After Return the work buffer matches the answer.
    EXPECT_EQ(work, answer);
}

struct ExitCase {
    int exitKeys;
    int symbol, character;
    int result;  // 0: the key does not leave, Return ends it instead
};

// Return and keypad Enter give 1, Up gives 2 and Down gives 4, but only while their bit is in the
// exit set; a key outside the set neither leaves nor changes the text.
TEST_F(InputBoxTest, ExitKeysFollowTheBitSet) {
    const ExitCase cases[] = {
        {kExitReturn | kExitUp | kExitDown, SDLK_UP, 0, 2},
        {kExitReturn | kExitUp | kExitDown, SDLK_DOWN, 0, 4},
        {kExitReturn | kExitUp | kExitDown, SDLK_KP_ENTER, 13, 1},
        {kExitReturn, SDLK_UP, 0, 0},
        {kExitReturn | kExitUp, SDLK_DOWN, 0, 0},
    };
    for (const ExitCase& c : cases) {
        // For keys that do not leave, the key is sent and Return then ends the edit; for keys that
        // do leave, the edit must end on the key itself.
        if (c.result == 0) {
            RunScript({Key(SDLK_5, '5'), Key(c.symbol, c.character), Press(SDLK_RETURN, 13)});
        } else {
            RunScript({Key(SDLK_5, '5'), Press(c.symbol, c.character)});
        }
        std::string work;
        std::string answer = "9";
        const int result =
            Glyphbox_LineEdit(work, answer, 5, 10, 10, 15, 0, 0, 0, -1, 2, 1, c.exitKeys);
        EXPECT_TRUE(ScriptDone()) << c.symbol << ": " << ScriptFailure();
        EXPECT_EQ(result, c.result == 0 ? 1 : c.result) << c.symbol;
        // In every case the answer becomes "5", including exits by Up or Down.
        EXPECT_EQ(answer, "5");
    }
}

TEST_F(InputBoxTest, QuitLeavesTheAnswerUnchanged) {
    RunScript({Key(SDLK_7, '7'), Close()});
    std::string work;
    std::string answer = "3";
    // A close request returns 0 and leaves the answer as it was; only the work buffer holds the
    // typed '7'.
    EXPECT_EQ(Glyphbox_LineEdit(work, answer, 5, 10, 10, 15, 0, 0, 0, -1, 2, 1, kExitReturn), 0);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(answer, "3");
    EXPECT_EQ(work, "7");
}

TEST_F(InputBoxTest, PendingQuitReturnsAtOnce) {
    // With a request already pending, the line editor returns 0 before presenting a single frame
    // and before touching the answer.
    QuitRequested = 1;
    RunScript({});
    std::string work;
    std::string answer = "3";
    EXPECT_EQ(Glyphbox_LineEdit(work, answer, 5, 10, 10, 15, 0, 0, 0, -1, 2, 1, kExitReturn), 0);
    EXPECT_EQ(FramesPresented(), 0);
    EXPECT_EQ(answer, "3");
}

// A prompt wider than the screen leaves a field of no cells: the box and
// prompt are clipped, typing still edits the answer, the screen comes back.
TEST_F(InputBoxTest, PromptWiderThanTheScreenLeavesNoField) {
    const std::vector<Cell> before = ScreenBuffer.cells;
    // The prompt of 90 is clipped to the 80 columns of row 24, so the field has no cells and
    // nothing typed can appear on screen.
    RunScript({Key(SDLK_a, 'a'), Key(SDLK_b, 'b'),
               Call([] { EXPECT_EQ(RowText(0, 24, 80), std::string(80, 'x')); }),
               Press(SDLK_RETURN, 13)});
    std::string answer;
    // Even with no visible field, the typed letters still reach the answer and Return still
    // returns 1.
    EXPECT_EQ(Glyphbox_InputBox(answer, "", "", std::string(90, 'x'), 16, 0, 0, 1, 1, 15, 1, 15, 0),
              1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(answer, "ab");
    EXPECT_TRUE(SameScreen(before, ScreenBuffer.cells));
}

// A field at the right edge: -1 takes at most screen width - x - 2 cells, and
// text never lands outside the field.
TEST_F(InputBoxTest, FieldWidthFollowsTheScreenEdge) {
    // At x = 75 a width of -1 gives 80 - 75 - 2 = 3 cells, 75 to 77, so after six letters only
    // "def", the end of the text, is in view.
    RunScript(Steps({Type("abcdef"),
                     {Call([] {
                          EXPECT_EQ(RowText(75, 5, 3), "def");
                          // Column 78, the first cell past the field, keeps its old contents.
                          EXPECT_TRUE(SameCell(CellAt(78, 5), Cell{177, 6, 2, 0}));
                      }),
                      Press(SDLK_RETURN, 13)}}));
    std::string work;
    std::string answer;
    EXPECT_EQ(Glyphbox_LineEdit(work, answer, 50, 75, 5, 15, 0, 0, 0, -1, 1, 1, kExitReturn), 1);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_EQ(answer, "abcdef");
}

}  // namespace
