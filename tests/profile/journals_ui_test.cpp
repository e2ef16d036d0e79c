#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "full_disk.h"
#include "journals.h"
#include "platform.h"
#include "profile.h"
#include "program_dir.h"
#include "text_match.h"
#include "ui_driver.h"
#include "vidl.h"

namespace fs = std::filesystem;

namespace {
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
    std::vector<UiStep> steps = {WaitFor("Schreibe etwas in dein Tagebuch :")};
    for (const UiStep& key : Type("   ")) steps.push_back(key);
    steps.push_back(Return());
    steps.push_back(WaitFor("Gespeichert!"));
    steps.push_back(Call([&] { soundsAtConfirmation = Vidl_SoundThreadCount(); }));
    steps.push_back(Snap());
    steps.push_back(Return());
    RunScript(steps);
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
        std::vector<UiStep> leave;
        int quit;
    } cases[] = {
        {"Escape twice", {Escape(), Escape()}, 0},
        {"window closed", {Close()}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::vector<UiStep> steps = {WaitFor("Schreibe etwas in dein Tagebuch :")};
        for (const UiStep& key : Type("hallo")) steps.push_back(key);
        steps.insert(steps.end(), c.leave.begin(), c.leave.end());
        RunScript(steps);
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
    std::vector<UiStep> steps = {WaitFor("Schreibe etwas in dein Tagebuch :")};
    for (const UiStep& key : Type("x")) steps.push_back(key);
    steps.push_back(Return());
    steps.push_back(WaitFor("Tagebuch kann nicht geschrieben werden!"));
    steps.push_back(Call([&] { soundsAtError = Vidl_SoundThreadCount(); }));
    steps.push_back(Snap());
    steps.push_back(Return());
    RunScript(steps);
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
    if (!disk.mounted) GTEST_SKIP() << disk.why;
    ProgramDirectory = disk.path;
    const std::string diary(kDiskPage - 8, 'd');
    disk.Write("Diaries/ANNA.txt", diary);
    disk.Write("Protocols/ANNA.txt", "");
    disk.Fill();
    std::vector<UiStep> steps = {WaitFor("Schreibe etwas in dein Tagebuch :")};
    for (const UiStep& key : Type("zweiterversuch")) steps.push_back(key);
    steps.push_back(Return());
    steps.push_back(WaitFor("Tagebuch kann nicht geschrieben werden!"));
    steps.push_back(Snap());
    steps.push_back(Return());
    RunScript(steps);
    WriteDiaryEntry();
    ASSERT_TRUE(ScriptDone()) << ScriptFailure();

    EXPECT_EQ(disk.Read("Diaries/ANNA.txt"), diary);
    EXPECT_EQ(disk.Read("Protocols/ANNA.txt"), "");
    EXPECT_NE(ScreenText(Snapshots().at(0)).find("FEHLER"), std::string::npos);
}
