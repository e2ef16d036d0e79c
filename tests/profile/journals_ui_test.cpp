// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "full_disk.h"
#include "journals.h"
#include "platform_files.h"
#include "profile.h"
#include "program_dir.h"
#include "text_match.h"
#include "ui_driver.h"
#include "vidl.h"
#include "vidl_testing.h"
#include "widgets.h"

namespace fs = std::filesystem;

namespace {
// "schön Straße Übung" in code page 437.
const std::string kSchoenInCp437 = std::string("sch\x94n Stra\xe1") + "e \x9a" + "bung";

const char* const kStamp = "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d ";

// The first cell of `text` on the screen, with its colours.
const Cell* FindText(const std::vector<Cell>& cells, const std::string& text) {
    const size_t at = ScreenText(cells).find(text);
    if (at == std::string::npos) return nullptr;
    const int row = static_cast<int>(at / (ScreenBuffer.width + 1));
    const int column = static_cast<int>(at % (ScreenBuffer.width + 1));
    return &CellAt(cells, column, row);
}

class JournalScreens : public testing::Test {
protected:
    void SetUp() override {
        dir.Use();
        PlayerName = "ANNA";
        StartTestConsole();
    }
    void TearDown() override { StopTestConsole(); }

    bool Exists(const std::string& relative) const { return fs::exists(dir.path + relative); }

    TempProgramDir dir;
};
}  // namespace

TEST_F(JournalScreens, DiaryEntryOfBlanksIsWrittenNotedAndConfirmed) {
    int soundsAtConfirmation = -1;
    RunScript(
        Steps({{WaitFor("Schreibe etwas in dein Tagebuch :")},
               Type("   "),
               {Return(), WaitFor("Gespeichert!"),
                Call([&] { soundsAtConfirmation = Vidl_SoundThreadCount(); }), Snap(), Return()}}));
    WriteDiaryEntry();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();

    EXPECT_TRUE(MatchesWhole(dir.Read("Diaries/ANNA.txt"), kStamp + std::string("   \n")))
        << dir.Read("Diaries/ANNA.txt");
    EXPECT_TRUE(MatchesWhole(dir.Read("Protocols/ANNA.txt"),
                             kStamp + std::string("In das Tagebuch geschrieben\n")))
        << dir.Read("Protocols/ANNA.txt");
    EXPECT_GE(soundsAtConfirmation, 1);  // the typewriter plays while the box shows
    const Cell* box = FindText(Snapshots().at(0), "Gespeichert!");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->foreground, 15);
    EXPECT_EQ(box->background, 2);
}

TEST_F(JournalScreens, DiaryBoxShowsTitleAndPromptInItsColours) {
    RunScript({WaitFor("MEIN TAGEBUCH"), Snap(), Escape()});
    WriteDiaryEntry();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    const Cell* prompt = FindText(Snapshots().at(0), "Schreibe etwas in dein Tagebuch :");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->foreground, 15);
    EXPECT_EQ(prompt->background, 6);
}

// "hallo" typed, then the box left without confirming: two Escapes (the
// first undoes the typing) or a closed window, whose input box hands the typed
// text back, which is no entry either.
TEST_F(JournalScreens, LeavingTheDiaryUnconfirmedWritesAndShowsNothing) {
    const struct {
        const char* how;
        UiScript leave;
        int quit;
    } cases[] = {
        {"Escape twice", {Escape(), Escape()}, 0},
        {"window closed", {Close()}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        RunScript(Steps({{WaitFor("Schreibe etwas in dein Tagebuch :")}, Type("hallo"), c.leave}));
        WriteDiaryEntry();
        // Any box after the input box would wait for a key the script never sends.
        ASSERT_TRUE(ScriptDone()) << ScriptFailure();
        EXPECT_EQ(QuitRequested, c.quit);
        EXPECT_FALSE(Exists("Diaries/ANNA.txt"));
        EXPECT_FALSE(Exists("Protocols/ANNA.txt"));
    }
}

TEST_F(JournalScreens, MissingDiaryFolderShowsTheErrorAndSkipsTheRest) {
    fs::remove_all(dir.path + "Diaries");
    int soundsAtError = -1;
    RunScript(Steps({{WaitFor("Schreibe etwas in dein Tagebuch :")},
                     Type("x"),
                     {Return(), WaitFor("Tagebuch kann nicht geschrieben werden!"),
                      Call([&] { soundsAtError = Vidl_SoundThreadCount(); }), Snap(), Return()}}));
    WriteDiaryEntry();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();

    EXPECT_EQ(soundsAtError, 0);
    EXPECT_FALSE(Exists("Protocols/ANNA.txt"));
    EXPECT_FALSE(Exists("Diaries"));
    const std::string screen = ScreenText(Snapshots().at(0));
    EXPECT_NE(screen.find("FEHLER"), std::string::npos);
    const Cell* box = FindText(Snapshots().at(0), "Tagebuch kann nicht geschrieben werden!");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->foreground, 15);
    EXPECT_EQ(box->background, 4);
}

TEST_F(JournalScreens, MissingProtocolFolderShowsTheErrorAndReportsFailure) {
    fs::remove_all(dir.path + "Protocols");
    RunScript({WaitFor("Protokoll kann nicht geschrieben werden!"), Snap(), Return()});
    EXPECT_EQ(AppendProtocol("Name auf ANNA geaendert"), 0);
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_NE(ScreenText(Snapshots().at(0)).find("FEHLER"), std::string::npos);
    EXPECT_FALSE(Exists("Protocols"));
}

TEST_F(JournalScreens, AppendingSucceedsWithoutAnyBox) {
    RunScript({});
    EXPECT_EQ(AppendProtocol("eins"), 1);
    EXPECT_EQ(AppendDiary("zwei"), 1);
    EXPECT_EQ(AppendProtocol("drei"), 1);
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_TRUE(MatchesWhole(dir.Read("Protocols/ANNA.txt"),
                             kStamp + std::string("eins\n") + kStamp + "drei\n"));
    EXPECT_TRUE(MatchesWhole(dir.Read("Diaries/ANNA.txt"), kStamp + std::string("zwei\n")));
}

TEST_F(JournalScreens, AnUnsafePlayerNameNeverReachesAFile) {
    // Whatever slipped past the other guards: the journal shows its error instead.
    PlayerName = "../ANNA";
    RunScript({WaitFor("Protokoll kann nicht geschrieben werden!"), Return()});
    EXPECT_EQ(AppendProtocol("x"), 0);
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    EXPECT_FALSE(Exists("ANNA.txt"));
}

TEST_F(JournalScreens, ViewerShowsEveryLineEvenWithoutAFinalLineEnd) {
    dir.Write("Diaries/ANNA.txt",
              "07.03.2011 16:05:09 erste Zeile\r\n07.03.2011 16:06:00 letzte Zeile");
    RunScript({WaitFor("letzte Zeile"), Snap(), Return()});
    EXPECT_EQ(ShowTextFile(DiaryPath()), 1);
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    const std::string screen = ScreenText(Snapshots().at(0));
    EXPECT_NE(screen.find("07.03.2011 16:05:09 erste Zeile"), std::string::npos);
    EXPECT_NE(screen.find("07.03.2011 16:06:00 letzte Zeile"), std::string::npos);
    const Cell* text = FindText(Snapshots().at(0), "erste Zeile");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->foreground, 15);
    EXPECT_EQ(text->background, 1);
}

TEST_F(JournalScreens, EmptyOrMissingFileShowsDateiIstLeer) {
    dir.Write("Protocols/ANNA.txt", "");
    for (const std::string& path : {ProtocolPath(), dir.path + "Protocols/NIEMAND.txt"}) {
        RunScript({WaitFor("Datei ist leer!"), Snap(), Return()});
        EXPECT_EQ(ShowTextFile(path), 1) << path;
        ASSERT_TRUE(ScriptDone()) << ScriptFailure();
        const Cell* text = FindText(Snapshots().at(0), "Datei ist leer!");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->foreground, 15);
        EXPECT_EQ(text->background, 1);
        // No title: nothing but frame characters on the box's top row.
        EXPECT_EQ(ScreenText(Snapshots().at(0)).find("FEHLER"), std::string::npos);
    }
}

TEST_F(JournalScreens, UnreadableFileShowsTheReadError) {
    // A folder named like the file opens but fails on reading; permission bits
    // would not do, as the tests may run as root.
    fs::create_directory(dir.path + "Protocols/ANNA.txt");
    RunScript({WaitFor("Datei kann nicht gelesen werden!"), Snap(), Return()});
    EXPECT_EQ(ShowTextFile(ProtocolPath()), 0);
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();
    const std::string screen = ScreenText(Snapshots().at(0));
    EXPECT_NE(screen.find("FEHLER"), std::string::npos);
    EXPECT_EQ(screen.find("Datei ist leer!"), std::string::npos);
    const Cell* text = FindText(Snapshots().at(0), "Datei kann nicht gelesen werden!");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->background, 4);
}

// A full disk with room for part of a line only: one error box, no part of
// the entry in the diary, no protocol note, no "Gespeichert!".
TEST_F(JournalScreens, AFullDiskShowsOneErrorAndLeavesTheDiaryWhole) {
    FullDisk disk;
    ASSERT_TRUE(disk.ready) << disk.why;
    DataDirectory = disk.path;
    const std::string diary(kDiskPage - 8, 'd');
    disk.Write("Diaries/ANNA.txt", diary);
    disk.Write("Protocols/ANNA.txt", "");
    disk.Fill();
    RunScript(
        Steps({{WaitFor("Schreibe etwas in dein Tagebuch :")},
               Type("zweiterversuch"),
               {Return(), WaitFor("Tagebuch kann nicht geschrieben werden!"), Snap(), Return()}}));
    WriteDiaryEntry();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();

    EXPECT_EQ(disk.Read("Diaries/ANNA.txt"), diary);
    EXPECT_EQ(disk.Read("Protocols/ANNA.txt"), "");
    EXPECT_NE(ScreenText(Snapshots().at(0)).find("FEHLER"), std::string::npos);
}

namespace {
// The diary box's field: 32 cells from column 41 of row 24.
std::string DiaryField(const std::vector<Cell>& cells) {
    return RowText(cells, 24).substr(41, 32);
}

struct DiaryCase {
    const char* name;
    UiScript keys;
    std::string field;  // in code page 437, padded to the field's 32 cells
    std::string diary;  // the entry's bytes after the time stamp
};

UiScript Joined(std::initializer_list<UiScript> parts) {
    UiScript keys;
    for (const auto& part : parts) keys.insert(keys.end(), part.begin(), part.end());
    return keys;
}

std::string Padded(std::string text) {
    text.resize(32, ' ');
    return text;
}
}  // namespace

// What the child types in the diary: what the field shows, and the bytes the
// diary gets (UTF-8, so "schön" reads as "schön" in any editor).
TEST_F(JournalScreens, DiaryKeepsTheLettersOfTheCodePage) {
    // A dead key's press has neither symbol nor character; the letter after
    // it brings the composed one.
    const UiStep deadAcute = Key(0, 0);
    const UiStep composedE = Key(SDLK_e, 0xE9);
    const DiaryCase cases[] = {
        {"umlauts and sharp s", Type(u"schön Straße Übung"), Padded(kSchoenInCp437),
         "schön Straße Übung"},
        {"capital umlauts", Type(u"ÄÖÜ äöü"), Padded("\x8e\x99\x9a \x84\x94\x81"), "ÄÖÜ äöü"},
        {"accent by a dead key and other letters",
         Joined({Type(u"Caf"), {deadAcute, composedE}, Type(u" ½ Señor")}),
         Padded("Caf\x82 \xab Se\xa4or"), "Café ½ Señor"},
        {"euro and section sign do nothing", Type(u"5 € §3"), Padded("5  3"), "5  3"},
        {"backspace over an umlaut", Type(u"Tür\b\bee"), Padded("Tee"), "Tee"},
        {"ASCII stays as it was", Type(u"ich rechne gern"), Padded("ich rechne gern"),
         "ich rechne gern"},
        {"the limit of 1024 at an umlaut", Joined({Type(std::u16string(1023, u'a')), Type(u"äö")}),
         std::string(31, 'a') + "\x84", std::string(1023, 'a') + "ä"},
    };
    for (const DiaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir.path + "Diaries/ANNA.txt");
        UiScript steps = Joined({{WaitFor("Schreibe etwas in dein Tagebuch :")},
                                 c.keys,
                                 {Snap(), Return(), WaitFor("Gespeichert!"), Return()}});
        RunScript(steps);
        WriteDiaryEntry();
        ASSERT_TRUE(ScriptDone()) << ScriptFailure();
        EXPECT_EQ(DiaryField(Snapshots().at(0)), c.field);
        const std::string diary = dir.Read("Diaries/ANNA.txt");
        EXPECT_TRUE(MatchesWhole(diary.substr(0, 20), kStamp)) << diary;
        EXPECT_EQ(diary.substr(std::min<size_t>(20, diary.size())), c.diary + "\n");
    }
    // The protocol's note stays as it was, one per entry.
    std::string notes;
    for (size_t i = 0; i < std::size(cases); ++i)
        notes += kStamp + std::string("In das Tagebuch geschrieben\n");
    EXPECT_TRUE(MatchesWhole(dir.Read("Protocols/ANNA.txt"), notes));
}

namespace {
// The screen while the viewer's box for `path` waits for its key.
std::vector<Cell> ViewerScreen(const std::string& path) {
    RunScript({Snap(), Return()});
    EXPECT_EQ(ShowTextFile(path), 1) << path;
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    return Snapshots().empty() ? std::vector<Cell>{} : Snapshots().at(0);
}

// The screen of the viewer's box holding `text`, as the viewer showed every
// journal before it knew UTF-8.
std::vector<Cell> BoxScreen(const std::string& text) {
    RunScript({Snap(), Return()});
    Glyphbox_MessageBox(text, "", 1, 15, 1, 0, 0);
    EXPECT_TRUE(ScriptDone()) << ScriptFailure();
    return Snapshots().empty() ? std::vector<Cell>{} : Snapshots().at(0);
}

struct ViewerCase {
    const char* name;
    std::string file;
    std::string shown;  // in code page 437
};
}  // namespace

// Each line decides for itself: valid UTF-8 is decoded, anything else shows
// its bytes in code page 437.
TEST_F(JournalScreens, ViewerDecodesUtf8LinesAndShowsOthersByTheirBytes) {
    const ViewerCase cases[] = {
        {"UTF-8", "07.03.2011 16:05:09 schön Straße Übung\n07.03.2011 16:06:00 Café ½\n",
         "07.03.2011 16:05:09 " + kSchoenInCp437 + "\n07.03.2011 16:06:00 Caf\x82 \xab\n"},
        {"UTF-8 beyond the code page", "5 € § ♪ \U0001F600\n", "5 ? ? ? ?\n"},
        {"Latin-1",
         "sch\xf6n Stra\xdf"
         "e\r\n\xdc"
         "bung\r\n",
         "sch\xf6n Stra\xdf"
         "e\n\xdc"
         "bung\n"},
        {"mixed", "schön\r\nsch\xf6n\nsch\x94n\nschoen\nschön \xe4rger\n\xc3\xa4",
         "sch\x94n\nsch\xf6n\nsch\x94n\nschoen\nsch\xc3\xb6n \xe4rger\n\x84\n"},
    };
    for (const ViewerCase& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("Diaries/ANNA.txt", c.file);
        EXPECT_EQ(ScreenText(ViewerScreen(DiaryPath())), ScreenText(BoxScreen(c.shown)));
    }
}

// Every kind of journal there was before the diary kept umlauts (the
// program's own lines, CR LF from Windows, hand edits in Latin-1, code page
// 437 or Windows-1252) shows exactly as the viewer showed it then: the lines
// as read, byte for byte.
TEST_F(JournalScreens, EveryOldJournalShowsAsBefore) {
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"protocol of every entry",
         "07.03.2011 16:05:09 Name auf ANNA geaendert\n"
         "07.03.2011 16:10:00 \"Plus bis 100 einfach\" 4.5 Minuten gespielt (Note 1, 100.0%)\n"
         "07.03.2011 16:12:00 \"Malnehmen mit 7\" nach 0.5 Minuten abgebrochen (10.0%)\n"
         "07.03.2011 16:13:00 Rekord gebrochen\n"
         "07.03.2011 16:14:00 Rekord gebrochen, BEN wurde geschlagen\n"
         "07.03.2011 16:15:00 In das Tagebuch geschrieben\n"},
        {"diary from Windows",
         "07.03.2011 16:05:09 ich rechne gern\r\n07.03.2011 16:06:00    \r\n"
         "07.03.2011 16:07:00 letzte Zeile"},
        {"Latin-1",
         "07.03.2011 16:05:09 sch\xf6n, Gr\xfc\xdf"
         "e, \xc4rger\n"},
        {"code page 437",
         "07.03.2011 16:05:09 sch\x94n, Gr\x81\xe1"
         "e\r\n"},
        {"Windows-1252", "\x84Hallo\x93 5 \x80\n"},
        {"controls and pictures", std::string("\x01 \x03 \x7f\ttab\n\x0e\x1b", 12)},
        {"empty lines", "\n\n eins\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& path : {DiaryPath(), ProtocolPath()}) {
            dir.Write(path.substr(dir.path.size()), c.file);
            std::string read;
            ASSERT_EQ(ReadJournalText(path, read), 1);
            EXPECT_EQ(ScreenText(ViewerScreen(path)), ScreenText(BoxScreen(read))) << path;
        }
    }
}
