// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "base.h"
#include "drawn_ahead.h"
#include "evaluation.h"
#include "full_disk.h"
#include "platform_files.h"
#include "profile.h"
#include "scoring_driver.h"
#include "settings.h"
#include "vidl.h"
#include "vidl_testing.h"

namespace {
// The comment that a draw from `seed` picks for `grade` from the classic or
// the kind lists (the shipped settings ask for the kind ones); leaves the
// shared source seeded with `seed`, so the code under test draws the same number.
std::string ExpectedComment(int grade, uint32_t seed, bool kind) {
    const std::vector<std::string> lines = GradeComments(grade, kind);
    return lines.at(static_cast<size_t>(DrawnAhead(seed, 1)[0]) % lines.size());
}

// The drill name as the child sees it, written into the protocol lines between quotes.
const char* const kPlus = "Plus bis 100 einfach";
// The upper-case form of the drill name, used as the prefix of every settings key for this drill,
// as in "PLUS BIS 100 EINFACH_GRADE".
const char* const kPlusKey = "PLUS BIS 100 EINFACH";
// The highscore section for the player that SetUp names; a second player's scores go to their own
// section, as HIGHSCORE_BEN shows further down.
const char* const kHighscore = "HIGHSCORE_ANNA";
// Title of the box that Evaluate waits for and dismisses; kRecord and kHint are the titles of the
// optional boxes that can follow it.
const char* const kResult = "ERGEBNIS";
const char* const kRecord = "NEUER REKORD";
const char* const kHint = "HINWEIS";
// Default that Stored returns for a missing key, so a test can tell an absent key apart from one
// stored empty.
const char* const kNone = "none";

// Builds a finished or aborted run whose start lies `seconds` before now, so the evaluation
// measures that duration; a negative count puts the start in the future.
DrillOutcome Outcome(const std::string& name, int correct, int wrong, int seconds,
                     bool aborted = false) {
    DrillOutcome outcome;
    outcome.drillName = name;
    outcome.correctCount = correct;
    outcome.wrongCount = wrong;
    outcome.aborted = aborted;
    outcome.startTime = StartedSecondsAgo(seconds);
    return outcome;
}

// Fixture that gives each test its own program directory, player and console; Reset lets one test
// run many cases from the same files.
class Evaluation : public testing::Test {
protected:
    void SetUp() override {
        // The directory has to be in use before the player, console or settings file is touched,
        // since all of them resolve paths inside it.
        dir.Use();
        // The player name picks both the protocol file Protocols/ANNA.txt and the HIGHSCORE_ANNA
        // section.
        PlayerName = "ANNA";
        StartTestConsole();
        // Kept so Reset can restore the settings exactly as the test started with them.
        original = dir.Read("Numbolix.ini");
    }
    void TearDown() override { StopTestConsole(); }

    // Evaluates, dismissing one box for each text in `shown`; fails when any
    // other box shows or one of them does not.
    std::vector<ShownBox> Evaluate(const DrillOutcome& outcome,
                                   const std::vector<std::string>& shown) {
        std::vector<ShownBox> boxes;
        // The script is queued before EvaluateDrill, so it is already in place when the boxes
        // appear; `boxes` collects what each dismissed box showed.
        RunScript(DismissBoxes(shown, boxes));
        EvaluateDrill(outcome);
        // ScriptDone is false when an expected box never showed, and ScriptFailure says which step
        // stopped.
        EXPECT_TRUE(ScriptDone()) << ScriptFailure();
        return boxes;
    }

    static std::string Stored(const std::string& section, const std::string& key) {
        // Reads from the settings file the code under test writes, with kNone as the default for a
        // missing key.
        return IniReadString(section, key, kNone, SettingsFile);
    }
    // A null value leaves the key out, so case tables can use nullptr for "not stored before the
    // run"; a zero return from IniWriteString is a failed write.
    static void Store(const std::string& section, const std::string& key, const char* value) {
        if (value) {
            ASSERT_NE(IniWriteString(section, key, value, SettingsFile), 0);
        }
    }
    // Restores the settings and empties the protocol, so each loop case starts from the same files
    // and protocol lines from earlier cases do not pile up.
    void Reset() const {
        dir.WriteSettings(original);
        dir.Write("Protocols/ANNA.txt", "");
    }

    // Temporary program directory; its helpers read and write files by a path relative to it.
    TempProgramDir dir;
    std::string original;
};
}  // namespace

namespace {
// Every line of the grade's list shows over many seeds, each the one that the
// first number drawn picks, and no second number is drawn.
void ExpectEveryLineDrawnByTheSharedSource(bool kind) {
    // A directory of its own, since this helper runs outside the fixture.
    TempProgramDir dir;
    dir.Use();
    // The trailing text after the value checks that a comment on the same line does not change how
    // 0 or 1 is read.
    dir.WriteSettings(kind ? "[GENERAL]\nKIND_COMMENTS=1   # only encouraging ones\n"
                           : "[GENERAL]\nKIND_COMMENTS=0   # the classic ones\n");
    for (int grade = 1; grade <= 6; ++grade) {
        const std::vector<std::string> lines = GradeComments(grade, kind);
        ASSERT_FALSE(lines.empty()) << grade;
        std::set<std::string> seen;
        // 400 seeds are enough for every line of the longest list to come up, which the set
        // comparison after the loop demands.
        for (uint32_t seed = 0; seed < 400; ++seed) {
            // Two numbers are drawn ahead for the same seed and the source is left at that seed,
            // so PickGradeComment must use the first and leave the second as the next one.
            const std::vector<int> draws = DrawnAhead(seed, 2);
            // PickGradeComment reads KIND_COMMENTS from the settings file itself; the helper only
            // chooses the list to compare against.
            const std::string comment = PickGradeComment(grade);
            EXPECT_EQ(comment, lines[static_cast<size_t>(draws[0]) % lines.size()])
                << grade << " " << seed;
            // If the pick drew more than one number, NextRandom would return the third number and
            // not draws[1].
            EXPECT_EQ(NextRandom(), draws[1]) << grade << " " << seed;
            seen.insert(comment);
        }
        // Set equality asks for two things: every line was reached, and no comment came from
        // outside the grade's list.
        EXPECT_EQ(seen, std::set<std::string>(lines.begin(), lines.end())) << grade;
    }
}

// Union of the lists for grades 1 to 6; a line that stands in two lists counts once in the set.
std::set<std::string> AllLines(bool kind) {
    std::set<std::string> all;
    for (int grade = 1; grade <= 6; ++grade) {
        const std::vector<std::string> lines = GradeComments(grade, kind);
        all.insert(lines.begin(), lines.end());
    }
    return all;
}
}  // namespace

// KIND_COMMENTS=0 gives the lines the trainer always had, word for word and
// in their order (the draw picks by place); two lines stand in two lists each.
TEST(GradeComment, ClassicListsWordForWord) {
    // One list per grade, index 0 for grade 1; the order matters because the draw picks a line by
    // its place.
    const std::vector<std::string> classic[] = {
        {"Perfekt!", "Super!", "Wow!", "Cool!", "Streber!", "Voll einfach!",
         "Das ist doch fuer Babys!", "Das machst Du mit links!", "Bravo!", "Toll gemacht!",
         "Du bist der beste!"},
        {"Gut, mach weiter so", "Gut gemacht", "Es geht noch besser!", "Fast alles richtig!",
         "Uebung macht den Meister"},
        {"Mittelgut", "Das kannst Du besser!", "Gib nicht auf!",
         "Reicht fuer einen KFZ-Mechaniker!", "Konzentrieren!", "Nicht so schnell!"},
        {"Nicht besonders gut", "Nur eine 4?", "Uebung macht den Meister", "4 schafft doch jeder!",
         "Du brauchst Nachhilfe", "Versuche es nochmal"},
        {"Schlecht", "Ueben, Ueben, Ueben!", "Na, keine Lust oder keine Ahnung?",
         "Aller Anfang ist schwer", "Nimm die Zahlentafel", "Schwach", "Mathe kann man lernen",
         "Vielleicht naechstes mal"},
        {"Haha", "Loser!", "Idiot", "Du Stuemper!", "Versager", "Nachsitzen", "Fernsehverbot",
         "Computerverbot", "Das gibt Aerger", "Sehr schlecht", "Du braucht Uebung!",
         "Mann bist Du schlecht", "Bist wohl Anfaenger!", "Gib nicht auf!",
         "Mathe ist ganz einfach oder ganz schwer!", "Denk nach oder lass es sein!",
         "Frag Papa oder Mama wenn Du es nicht verstehst"},
    };
    // Compares whole vectors, so order, count and spelling are checked together.
    for (int grade = 1; grade <= 6; ++grade) {
        EXPECT_EQ(GradeComments(grade, false), classic[grade - 1]) << grade;
    }
}

// Each kind list is told apart by its ends, so a list given to the wrong
// grade or the two kinds swapped show here.
TEST(GradeComment, EachGradeHasItsOwnKindList) {
    // A grade with the first and last line of its kind list.
    struct Case {
        int grade;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {1, "Spitzenklasse!", "Ausgezeichnet!"},
        {2, "Sehr gut gerechnet!", "Das war richtig gut!"},
        {3, "Gut gemacht, weiter so!", "Weiter ueben, dann wird es noch besser!"},
        {4, "Mehr als die Haelfte geschafft!", "Ueben macht stark!"},
        {5, "Nicht aufgeben, Du lernst jeden Tag dazu!", "Du schaffst das, probier es nochmal!"},
        {6, "Nicht traurig sein, das lernst Du noch!", "Morgen geht es bestimmt schon besser!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        const std::vector<std::string> lines = GradeComments(c.grade, true);
        // At least five lines, so the front and back checks cannot be met by a list of one or two
        // entries.
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines.front(), c.first);
        EXPECT_EQ(lines.back(), c.last);
    }
    // Grades off the 1..6 scale, including both ends of int, give empty lists for both kinds.
    for (const int grade : {0, 7, -1, INT32_MIN, INT32_MAX}) {
        EXPECT_TRUE(GradeComments(grade, false).empty()) << grade;
        EXPECT_TRUE(GradeComments(grade, true).empty()) << grade;
    }
}

// The box shows a comment as one line of the code page's plain characters.
TEST(GradeComment, EveryLineIsPlainTextOnOneLine) {
    for (const bool kind : {false, true}) {
        for (const std::string& line : AllLines(kind)) {
            // Every line must have text, with no space at either end and only characters from
            // space to tilde, so no newline, tab or umlaut; this is why umlauts are written as two
            // letters.
            ASSERT_FALSE(line.empty());
            EXPECT_NE(line.front(), ' ') << line;
            EXPECT_NE(line.back(), ' ') << line;
            for (const char c : line) EXPECT_TRUE(c >= ' ' && c <= '~') << line;
        }
    }
}

TEST(GradeComment, EveryLineOfEveryGradeByTheSharedRandomSource) {
    ExpectEveryLineDrawnByTheSharedSource(false);
}

TEST(GradeComment, KindSettingDrawsOnlyEncouragingLinesFromTheSameRandomSource) {
    ExpectEveryLineDrawnByTheSharedSource(true);
}

// No kind line is a classic one, nor carries the classic lines' teasing.
TEST(GradeComment, KindListsHoldOnlyEncouragingLines) {
    const std::set<std::string> classic = AllLines(false);
    // Lower-case fragments matched as substrings, so "verbot" catches "Fernsehverbot" and
    // "Computerverbot".
    const char* const teasing[] = {"loser",   "idiot",     "versager",  "stuemper", "verbot",
                                   "aerger",  "schlecht",  "schwach",   "haha",     "babys",
                                   "streber", "nachhilfe", "nachsitzen"};
    for (const std::string& line : AllLines(true)) {
        EXPECT_EQ(classic.count(line), 0u) << line;
        std::string lower = line;
        // Cast to unsigned char before tolower, because a negative char value is undefined for
        // tolower.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : teasing) EXPECT_EQ(lower.find(word), std::string::npos) << line;
    }
}

// Kind words unless a parent wrote 0: a missing file or key, an empty value
// or one that is no number keeps them.
TEST(GradeComment, OnlyAnExplicitZeroGivesTheClassicLines) {
    // One way of writing the setting, and whether the kind lists should follow from it.
    struct Case {
        const char* settings;  // nullptr: no settings file at all
        bool kind;
    };
    // From the table: 0, 00, -0 and "0 bitte" read as zero, and section and key match in any case;
    // an empty value, "#0", a word, "+", any other number such as 01 or -1, or the key in another
    // section keeps the kind lists.
    const Case cases[] = {{nullptr, true},
                          {"", true},
                          {"[GENERAL]\nKIND_COMMENTS=0   # the classic comments\n", false},
                          {"[GENERAL]\nKIND_COMMENTS=00\n", false},
                          {"[GENERAL]\nKIND_COMMENTS=-0\n", false},
                          {"[GENERAL]\nKIND_COMMENTS=0 bitte\n", false},
                          {"[general]\nkind_comments=0\n", false},
                          {"[GENERAL]\nKIND_COMMENTS=\n", true},
                          {"[GENERAL]\nKIND_COMMENTS=#0\n", true},
                          {"[GENERAL]\nKIND_COMMENTS=nein\n", true},
                          {"[GENERAL]\nKIND_COMMENTS=+\n", true},
                          {"[GENERAL]\nKIND_COMMENTS=1\n", true},
                          {"[GENERAL]\nKIND_COMMENTS=01\n", true},
                          {"[GENERAL]\nKIND_COMMENTS=2\n", true},
                          {"[GENERAL]\nKIND_COMMENTS=-1\n", true},
                          {"[TEXT_MODE]\nKIND_COMMENTS=0\n", true}};
    TempProgramDir dir;
    dir.Use();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no file");
        if (c.settings) {
            dir.WriteSettings(c.settings);
        } else {
            // Deletes the settings file, so the case with no file at all is reached.
            std::remove(SettingsFile.c_str());
        }
        // Grade seed % 6 + 1 runs 1..6 ten times over; ExpectedComment has to be called before
        // PickGradeComment because it leaves the source seeded for the pick.
        for (uint32_t seed = 0; seed < 60; ++seed) {
            const int grade = static_cast<int>(seed % 6) + 1;
            const std::string expected = ExpectedComment(grade, seed, c.kind);
            EXPECT_EQ(PickGradeComment(grade), expected) << seed;
        }
    }
}

TEST(GradeComment, GradeOutsideTheScaleGivesNothingAndDrawsNothing) {
    for (const int grade : {0, 7, -1, INT32_MIN, INT32_MAX}) {
        // Seeds the source again on every pass and returns the first number it will give.
        const int first = DrawnAhead(77, 1)[0];
        EXPECT_EQ(PickGradeComment(grade), "") << grade;
        // The next number is still that first one, so a grade off the scale drew nothing.
        EXPECT_EQ(NextRandom(), first) << grade;
    }
}

// Each row of the grade table from its lowest percentage, and the largest
// percentage below it (hundredths of 10000 tasks), with its sound and colour.
TEST_F(Evaluation, PercentToGradeSoundAndColourAtEveryBoundary) {
    // A count of correct answers out of a total, and the grade, sound and background that should
    // follow.
    struct Case {
        int correct, total;
        int grade;
        const char* sound;
        int background;
    };
    // From these rows the grade starts at 90% for 1, 80% for 2, 64% for 3, 51% for 4 and 30% for
    // 5, with grade 6 below; 8999 of 10000 is 89.99%, still grade 2; backgrounds go 2 for grades
    // 1–2, 6 for 3–4 and 4 for 5–6.
    const Case cases[] = {
        {10, 10, 1, "Sounds/Schlagzeug 1.wav", 2},
        {9, 10, 1, "Sounds/Schlagzeug 1.wav", 2},
        {8999, 10000, 2, "Stimme/Jaah.wav", 2},
        {8, 10, 2, "Stimme/Jaah.wav", 2},
        {7999, 10000, 3, "Stimme/Gurgeln.wav", 6},
        {16, 25, 3, "Stimme/Gurgeln.wav", 6},
        {6399, 10000, 4, "Stimme/Lache verachtend.wav", 6},
        {51, 100, 4, "Stimme/Lache verachtend.wav", 6},
        {5099, 10000, 5, "Stimme/Schlabber.wav", 4},
        {3, 10, 5, "Stimme/Schlabber.wav", 4},
        {2999, 10000, 6, "Stimme/Oh no.wav", 4},
        {1, 10000, 6, "Stimme/Oh no.wav", 4},
        {0, 10, 6, "Stimme/Oh no.wav", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.correct) + " of " + std::to_string(c.total));
        // Reset runs for each row because StoreEvaluation writes scores that the next row must not
        // find.
        Reset();
        // StoreEvaluation is called directly and no script is queued; its result carries the text,
        // sound and background.
        const StoredEvaluation stored =
            StoreEvaluation(Outcome(kPlus, c.correct, c.total - c.correct, 60));
        // The grade line sits between blank lines in the result text.
        EXPECT_NE(stored.resultText.find("\n\nDeine Note: " + std::to_string(c.grade) + "\n\n"),
                  std::string::npos)
            << stored.resultText;
        EXPECT_EQ(stored.resultSound, c.sound);
        EXPECT_EQ(stored.resultBackground, c.background);
    }
}

TEST_F(Evaluation, GradeTextColourAndProtocolForEveryCountOfTwentyAndTwentyFive) {
    struct Limit {
        int correct, grade;
    };
    // The lowest count of each grade; the grade holds up to the next limit.
    const std::vector<Limit> twenty = {{18, 1}, {16, 2}, {13, 3}, {11, 4}, {6, 5}, {0, 6}};
    // Out of 25: 22 is 88%, so grade 2; 12 is 48%, so grade 5; 7 is 28%, so grade 6.
    const std::vector<Limit> twentyFive = {{23, 1}, {20, 2}, {16, 3}, {13, 4}, {8, 5}, {0, 6}};
    // Indexed by grade; entry 0 is never used.
    const int backgrounds[] = {0, 2, 2, 6, 6, 4, 4};
    struct Activity {
        const char* name;
        const char* key;
        int total;
        // A reference that binds to twenty or twentyFive, both of which outlive `activities`.
        const std::vector<Limit>& limits;
    };
    const Activity activities[] = {{kPlus, kPlusKey, 20, twenty},
                                   {"Alfabet", "ALFABET", 25, twentyFive}};
    for (const Activity& activity : activities) {
        for (int correct = 0; correct <= activity.total; ++correct) {
            int grade = 0;
            for (const Limit& limit : activity.limits) {
                if (correct >= limit.correct) {
                    grade = limit.grade;
                    break;
                }
            }
            // Exact for totals of 20 and 25, because 100 divides evenly by both, so the text and
            // the protocol show whole percents.
            const int percent = correct * 100 / activity.total;
            SCOPED_TRACE(std::string(activity.name) + " " + std::to_string(correct));
            Reset();
            // A different seed for each count, so the comment check covers many draws; SeedRandom
            // has to come before Evaluate, which makes the draw.
            const uint32_t seed = 1000u + static_cast<uint32_t>(correct);
            SeedRandom(seed);
            const std::vector<ShownBox> boxes =
                Evaluate(Outcome(activity.name, correct, activity.total - correct, 90), {kResult});
            ASSERT_EQ(boxes.size(), 1u);
            // " !" follows the percent only when every task was right.
            const std::string first = "Du hast " + std::to_string(percent) +
                                      "% richtig beantwortet" +
                                      (correct == activity.total ? " !" : "");
            EXPECT_EQ(boxes[0].text, first + "\n\nDeine Note: " + std::to_string(grade) + "\n\n" +
                                         ExpectedComment(grade, seed, true));
            EXPECT_EQ(boxes[0].title, kResult);
            EXPECT_EQ(boxes[0].foreground, 15);
            EXPECT_EQ(boxes[0].background, backgrounds[grade]);
            EXPECT_EQ(boxes[0].titleBlink, 0);
            // 90 seconds shows as 1.5 minutes, and the percent has one decimal.
            EXPECT_EQ(ProtocolLines(dir, "ANNA"),
                      std::vector<std::string>{
                          "\"" + std::string(activity.name) + "\" 1.5 Minuten gespielt (Note " +
                          std::to_string(grade) + ", " + std::to_string(percent) + ".0%)"});
            // With no right answer the grade key stays absent, so Stored gives kNone.
            EXPECT_EQ(Stored(kHighscore, std::string(activity.key) + "_GRADE"),
                      correct > 0 ? std::to_string(grade) : kNone);
        }
    }
}

TEST_F(Evaluation, EachGradePlaysItsSoundUnderTheResultBox) {
    struct Case {
        int correct;
        const char* sound;
    };
    // Counts out of 20 that give grades 1 to 6 in turn, by the limits above.
    const Case cases[] = {{20, "Sounds/Schlagzeug 1.wav"}, {16, "Stimme/Jaah.wav"},
                          {13, "Stimme/Gurgeln.wav"},      {11, "Stimme/Lache verachtend.wav"},
                          {6, "Stimme/Schlabber.wav"},     {5, "Stimme/Oh no.wav"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        Reset();
        // Only the expected file exists: a thread shows that this one was loaded.
        OnlyLongSounds({c.sound});
        const std::vector<ShownBox> boxes =
            Evaluate(Outcome(kPlus, c.correct, 20 - c.correct, 30), {kResult});
        ASSERT_EQ(boxes.size(), 1u);
        // One sound thread while the result box shows, and still one counted after the evaluation.
        EXPECT_EQ(boxes[0].soundThreads, 1);
        EXPECT_EQ(Vidl_SoundThreadCount(), 1);
    }
}

TEST_F(Evaluation, KindCommentsChangeOnlyTheCommentOfTheResult) {
    // Out of 20, the count for each grade from 1 to 6.
    const int counts[] = {20, 16, 13, 11, 6, 5};
    const std::string sounds[] = {"Sounds/Schlagzeug 1.wav", "Stimme/Jaah.wav",
                                  "Stimme/Gurgeln.wav",      "Stimme/Lache verachtend.wav",
                                  "Stimme/Schlabber.wav",    "Stimme/Oh no.wav"};
    for (int grade = 1; grade <= 6; ++grade) {
        const int correct = counts[grade - 1];
        // Index 0 holds the classic run and 1 the kind run, so the two can be compared after the
        // loop.
        std::vector<ShownBox> shown[2];
        std::string protocol[2];
        std::string stored[2];
        for (const int kind : {0, 1}) {
            SCOPED_TRACE(std::to_string(correct) + (kind ? " kind" : " classic"));
            Reset();
            // Writes KIND_COMMENTS as 0 or 1; a zero return is a failed write.
            ASSERT_NE(IniWriteInt("GENERAL", "KIND_COMMENTS", kind, SettingsFile), 0);
            OnlyLongSounds({sounds[grade - 1]});
            // The same seed for both settings, so both runs draw the same number and only the list
            // it indexes differs.
            const uint32_t seed = 300u + static_cast<uint32_t>(grade);
            SeedRandom(seed);
            shown[kind] = Evaluate(Outcome(kPlus, correct, 20 - correct, 90), {kResult});
            ASSERT_EQ(shown[kind].size(), 1u);
            const std::string comment = ExpectedComment(grade, seed, kind == 1);
            const std::string& text = shown[kind][0].text;
            // Guards the substr, which would throw if the text were shorter than the comment.
            ASSERT_GE(text.size(), comment.size());
            EXPECT_EQ(text.substr(text.size() - comment.size()), comment);
            // The grade's sound still plays under the box.
            EXPECT_EQ(shown[kind][0].soundThreads, 1);
            protocol[kind] = ProtocolLines(dir, "ANNA").at(0);
            // Grade and percent are joined so one comparison checks both.
            stored[kind] = Stored(kHighscore, std::string(kPlusKey) + "_GRADE") + " " +
                           Stored(kHighscore, std::string(kPlusKey) + "_PERCENT");
        }
        const std::string classicComment =
            ExpectedComment(grade, 300u + static_cast<uint32_t>(grade), false);
        const std::string kindComment =
            ExpectedComment(grade, 300u + static_cast<uint32_t>(grade), true);
        // With each comment cut from the end, the rest of the two texts must match.
        EXPECT_EQ(shown[0][0].text.substr(0, shown[0][0].text.size() - classicComment.size()),
                  shown[1][0].text.substr(0, shown[1][0].text.size() - kindComment.size()));
        EXPECT_EQ(shown[0][0].title, shown[1][0].title);
        EXPECT_EQ(shown[0][0].foreground, shown[1][0].foreground);
        EXPECT_EQ(shown[0][0].background, shown[1][0].background);
        EXPECT_EQ(protocol[0], protocol[1]);
        EXPECT_EQ(stored[0], stored[1]);
    }
}

TEST_F(Evaluation, CompletedRunLogsMinutesGradeAndPercent) {
    // 210 seconds is 3.5 minutes; 17 of 20 is 85%, grade 2.
    Evaluate(Outcome(kPlus, 17, 3, 210), {kResult});
    EXPECT_EQ(ProtocolLines(dir, "ANNA"),
              std::vector<std::string>{"\"Plus bis 100 einfach\" 3.5 Minuten gespielt (Note 2, "
                                       "85.0%)"});
}

TEST_F(Evaluation, AbortedRunLogsOneLineAndShowsPlaysAndStoresNothing) {
    // Every sound file exists, so any silence comes from the evaluation and not from a missing
    // file.
    OnlyLongSounds({"Sounds/Schlagzeug 1.wav", "Stimme/Jaah.wav", "Stimme/Gurgeln.wav",
                    "Stimme/Lache verachtend.wav", "Stimme/Schlabber.wav", "Stimme/Oh no.wav",
                    "Sounds/Verwandeln.wav"});
    const std::string before = dir.Read("Numbolix.ini");
    // 72 seconds is 1.2 minutes and 3 of 20 is 15%; the empty list expects no box, and the aborted
    // line carries no grade.
    Evaluate(Outcome("Malnehmen mit 7", 3, 17, 72, true), {});
    EXPECT_EQ(Vidl_SoundThreadCount(), 0);
    // A byte-for-byte comparison: not even the count of plays changes.
    EXPECT_EQ(dir.Read("Numbolix.ini"), before);
    EXPECT_EQ(ProtocolLines(dir, "ANNA"),
              std::vector<std::string>{"\"Malnehmen mit 7\" nach 1.2 Minuten abgebrochen (15.0%)"});
}

TEST_F(Evaluation, NoRightAnswerShowsAndLogsButStoresNothing) {
    const std::string before = dir.Read("Numbolix.ini");
    // 45 seconds is 0.75 minutes, which the protocol rounds to 0.8.
    const std::vector<ShownBox> boxes = Evaluate(Outcome(kPlus, 0, 20, 45), {kResult});
    ASSERT_EQ(boxes.size(), 1u);
    // Grade 6 keeps its background even when nothing was right.
    EXPECT_EQ(boxes[0].background, 4);
    EXPECT_EQ(dir.Read("Numbolix.ini"), before);
    EXPECT_EQ(ProtocolLines(dir, "ANNA"),
              std::vector<std::string>{"\"Plus bis 100 einfach\" 0.8 Minuten gespielt (Note 6, "
                                       "0.0%)"});
}

TEST_F(Evaluation, RunWithoutTasksScoresNothingAndSetsNoRecord) {
    // Zero of zero is neither a division by zero nor a flawless run.
    const std::string before = dir.Read("Numbolix.ini");
    // A fixed seed, so the grade-6 comment can be checked word for word.
    SeedRandom(5);
    const std::vector<ShownBox> boxes = Evaluate(Outcome(kPlus, 0, 0, 12), {kResult});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "Du hast 0% richtig beantwortet\n\nDeine Note: 6\n\n" + ExpectedComment(6, 5, true));
    EXPECT_EQ(boxes[0].background, 4);
    EXPECT_EQ(dir.Read("Numbolix.ini"), before);

    // The second call is aborted; its line goes after the first, and the settings stay untouched
    // again.
    Evaluate(Outcome(kPlus, 0, 0, 12, true), {});
    EXPECT_EQ(
        ProtocolLines(dir, "ANNA"),
        (std::vector<std::string>{"\"Plus bis 100 einfach\" 0.2 Minuten gespielt (Note 6, 0.0%)",
                                  "\"Plus bis 100 einfach\" nach 0.2 Minuten abgebrochen (0.0%)"}));
    EXPECT_EQ(dir.Read("Numbolix.ini"), before);
}

TEST_F(Evaluation, ClockSetBackGivesNoNegativeTime) {
    // Starts 300 seconds in the future; the duration is stored as 0 and the protocol shows 0.0
    // minutes, while 17 of 20 still scores grade 2.
    Evaluate(Outcome(kPlus, 17, 3, -300), {kResult});
    EXPECT_EQ(Stored(kHighscore, std::string(kPlusKey) + "_DURATION"), "0");
    EXPECT_EQ(ProtocolLines(dir, "ANNA"),
              std::vector<std::string>{"\"Plus bis 100 einfach\" 0.0 Minuten gespielt (Note 2, "
                                       "85.0%)"});
}

TEST_F(Evaluation, RecordsOfFlawlessRuns) {
    // The record stored before a flawless run, the run's time, and what should be shown, logged
    // and left stored afterwards.
    struct Case {
        const char* why;
        const char* storedTime;
        const char* storedHolder;
        int seconds;
        const char* middleLine;  // nullptr: no record box
        const char* protocol;    // the line after the result's, nullptr for none
        const char* time;
        const char* holder;
    };
    // From the rows: a faster time replaces the record, a tie or slower one keeps it, a holder
    // named differently only in case counts as another player, an empty holder is treated like the
    // runner's own record, and a stored time of zero, below zero or not a number is replaced with
    // no box and no line.
    const Case cases[] = {
        {"first", nullptr, nullptr, 80, nullptr, nullptr, "80", "ANNA"},
        {"own, faster", "100", "ANNA", 60, "", "Rekord gebrochen", "60", "ANNA"},
        {"other's", "100", "BEN", 60, "Du hast BEN geschlagen",
         "Rekord gebrochen, BEN wurde geschlagen", "60", "ANNA"},
        {"one second", "61", "BEN", 60, "Du hast BEN geschlagen",
         "Rekord gebrochen, BEN wurde geschlagen", "60", "ANNA"},
        {"case differs", "100", "anna", 60, "Du hast anna geschlagen",
         "Rekord gebrochen, anna wurde geschlagen", "60", "ANNA"},
        {"no holder", "100", "", 60, "", "Rekord gebrochen", "60", "ANNA"},
        {"equal", "60", "BEN", 60, nullptr, nullptr, "60", "BEN"},
        {"slower", "60", "BEN", 61, nullptr, nullptr, "60", "BEN"},
        {"zero", "0", "BEN", 80, nullptr, nullptr, "80", "ANNA"},
        {"negative", "-5", "BEN", 80, nullptr, nullptr, "80", "ANNA"},
        {"not a number", "abc", "BEN", 80, nullptr, nullptr, "80", "ANNA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Reset();
        // Only the grade-1 sound exists.
        OnlyLongSounds({"Sounds/Schlagzeug 1.wav"});
        Store("RECORDS", std::string(kPlusKey) + "_RECORD_TIME", c.storedTime);
        Store("RECORDS", std::string(kPlusKey) + "_RECORD_HOLDER", c.storedHolder);
        std::vector<std::string> shown = {kResult};
        // A record box is expected after the result box only when the case names a middle line.
        if (c.middleLine) shown.push_back(kRecord);
        const std::vector<ShownBox> boxes = Evaluate(Outcome(kPlus, 20, 0, c.seconds), shown);

        // 80 seconds is 1.33 minutes, shown as 1.3, and 60 seconds as 1.0.
        std::vector<std::string> protocol = {"\"Plus bis 100 einfach\" " +
                                             std::string(c.seconds == 80 ? "1.3" : "1.0") +
                                             " Minuten gespielt (Note 1, 100.0%)"};
        if (c.protocol) protocol.emplace_back(c.protocol);
        EXPECT_EQ(ProtocolLines(dir, "ANNA"), protocol);
        EXPECT_EQ(Stored("RECORDS", std::string(kPlusKey) + "_RECORD_TIME"), c.time);
        EXPECT_EQ(Stored("RECORDS", std::string(kPlusKey) + "_RECORD_HOLDER"), c.holder);
        // Checked before indexing boxes[1]; the cases without a record box stop after it.
        ASSERT_EQ(boxes.size(), shown.size());
        if (!c.middleLine) continue;
        EXPECT_EQ(boxes[1].title, kRecord);
        // The middle line is empty for the runner's own record, which leaves an empty line between
        // the other two.
        EXPECT_EQ(boxes[1].text, "NEUER REKORD !!!\n" + std::string(c.middleLine) +
                                     "\nDEINE NEUE BESTZEIT: " + std::to_string(c.seconds) +
                                     " Sekunden");
        EXPECT_EQ(boxes[1].foreground, 14);
        EXPECT_EQ(boxes[1].background, 0);
        EXPECT_EQ(boxes[1].titleBlink, 1);
        // The grade's sound still plays; the record's joins it.
        EXPECT_EQ(boxes[0].soundThreads, 1);
        // The thread count adds up, so the grade's sound is still counted when the record box
        // shows.
        EXPECT_EQ(boxes[1].soundThreads, 2);
    }
}

TEST_F(Evaluation, RunWithAWrongAnswerLeavesTheRecordAlone) {
    // A record of 100 seconds that a run of 10 seconds would beat if it were flawless.
    Store("RECORDS", std::string(kPlusKey) + "_RECORD_TIME", "100");
    Store("RECORDS", std::string(kPlusKey) + "_RECORD_HOLDER", "BEN");
    Evaluate(Outcome(kPlus, 19, 1, 10), {kResult});
    EXPECT_EQ(Stored("RECORDS", std::string(kPlusKey) + "_RECORD_TIME"), "100");
    EXPECT_EQ(Stored("RECORDS", std::string(kPlusKey) + "_RECORD_HOLDER"), "BEN");
    // 19 of 20 is 95%, written with sixteen decimals; with one wrong answer the record is left
    // alone.
    EXPECT_EQ(Stored(kHighscore, std::string(kPlusKey) + "_PERCENT"), "95.0000000000000000");
}

TEST_F(Evaluation, ScoreStoreKeepsTheBestAndCountsEveryScoredRun) {
    // Scores stored before a run of the drill, the run itself, the hint expected and the scores
    // afterwards.
    struct Case {
        const char* why;
        const char* percent;  // stored before the run; nullptr: no key
        const char* grade;
        const char* duration;
        const char* played;
        int correct;
        int seconds;
        const char* hint;  // nullptr: no hint box
        const char* newPercent;
        const char* newGrade;
        const char* newDuration;
        const char* newPlayed;
    };
    // A percent the run writes has sixteen decimals; a percent that is kept stays as it was
    // stored, such as "85".
    const char* const p85 = "85.0000000000000000";
    const char* const better = "Du bist besser geworden!";
    const char* const faster = "Du bist schneller geworden!";
    // From the rows: a better percent replaces percent and grade and adds "better"; the same
    // percent in less time replaces the duration and adds "faster"; the play count rises on every
    // scored run; 9998 seconds is stored on a first run but 9999 is not.
    const Case cases[] = {
        {"first", nullptr, nullptr, nullptr, nullptr, 17, 210, nullptr, p85, "2", "210", "1"},
        {"first, 9999 s", nullptr, nullptr, nullptr, nullptr, 17, 9999, nullptr, p85, "2", kNone,
         "1"},
        {"first, 9998 s", nullptr, nullptr, nullptr, nullptr, 17, 9998, nullptr, p85, "2", "9998",
         "1"},
        {"better, slower", "80", "2", "100", "4", 17, 200, better, p85, "2", "200", "5"},
        {"better to grade 1", "80", "2", "100", "4", 19, 120, better, "95.0000000000000000", "1",
         "120", "5"},
        {"better, 10000 s", "80", "2", "100", "1", 17, 10000, better, p85, "2", "100", "2"},
        {"same, faster", "85", "2", "200", "2", 17, 150, faster, "85", "2", "150", "3"},
        {"same, slower", "85", "2", "200", "2", 17, 250, nullptr, "85", "2", "200", "3"},
        {"same, as fast", "85", "2", "200", "2", 17, 200, nullptr, "85", "2", "200", "3"},
        {"same, no time", "85", "2", nullptr, "1", 17, 12000, faster, "85", "2", "12000", "2"},
        {"worse", "90", "1", "100", "6", 17, 50, nullptr, "90", "1", "100", "7"},
        {"broken percent", "abc", "2", "100", "2", 17, 300, nullptr, p85, "2", "300", "3"},
        // A hand-edited count at the limit stays there instead of turning negative.
        {"played at the limit", "90", "1", "100", "2147483647", 17, 50, nullptr, "90", "1", "100",
         "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Reset();
        const std::string key = kPlusKey;
        Store(kHighscore, key + "_PERCENT", c.percent);
        Store(kHighscore, key + "_GRADE", c.grade);
        Store(kHighscore, key + "_DURATION", c.duration);
        Store(kHighscore, key + "_TIMES_PLAYED", c.played);
        std::vector<std::string> shown = {kResult};
        if (c.hint) shown.emplace_back(kHint);
        // The stamp is read on both sides of the run, since it can change while the run is
        // evaluated; the stored last-played value must match one of the two.
        const std::string before = ScoreStoreStamp();
        const std::vector<ShownBox> boxes =
            Evaluate(Outcome(kPlus, c.correct, 20 - c.correct, c.seconds), shown);
        const std::string after = ScoreStoreStamp();

        EXPECT_EQ(Stored(kHighscore, key + "_PERCENT"), c.newPercent);
        EXPECT_EQ(Stored(kHighscore, key + "_GRADE"), c.newGrade);
        EXPECT_EQ(Stored(kHighscore, key + "_DURATION"), c.newDuration);
        EXPECT_EQ(Stored(kHighscore, key + "_TIMES_PLAYED"), c.newPlayed);
        const std::string last = Stored(kHighscore, key + "_LAST_PLAYED");
        EXPECT_TRUE(last == before || last == after) << last;
        ASSERT_EQ(boxes.size(), shown.size());
        if (!c.hint) continue;
        EXPECT_EQ(boxes[1].title, kHint);
        EXPECT_EQ(boxes[1].text, c.hint);
        EXPECT_EQ(boxes[1].foreground, 15);
        // The hint box's fixed colours and blinking title.
        EXPECT_EQ(boxes[1].background, 2);
        EXPECT_EQ(boxes[1].titleBlink, 1);
    }
}

TEST_F(Evaluation, HintPlaysTheChangeSound) {
    OnlyLongSounds({"Sounds/Verwandeln.wav"});
    // 80 stored, and 17 of 20 gives 85%, so the run earns the "better" hint; the grade-2 sound is
    // missing, so only the hint can start a thread.
    Store(kHighscore, std::string(kPlusKey) + "_PERCENT", "80");
    const std::vector<ShownBox> boxes = Evaluate(Outcome(kPlus, 17, 3, 100), {kResult, kHint});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].soundThreads, 0);
    EXPECT_EQ(boxes[1].soundThreads, 1);
}

// The percent rises from 85 to 100 and the time drops from 300 to 50, yet with a broken record no
// hint box shows and the change sound never starts.
TEST_F(Evaluation, BrokenRecordSilencesTheHintOfTheSameRun) {
    OnlyLongSounds({"Sounds/Verwandeln.wav"});
    const std::string key = kPlusKey;
    Store("RECORDS", key + "_RECORD_TIME", "100");
    Store("RECORDS", key + "_RECORD_HOLDER", "BEN");
    Store(kHighscore, key + "_PERCENT", "85");
    Store(kHighscore, key + "_DURATION", "300");
    Evaluate(Outcome(kPlus, 20, 0, 50), {kResult, kRecord});
    EXPECT_EQ(Vidl_SoundThreadCount(), 0);
    EXPECT_EQ(Stored(kHighscore, key + "_PERCENT"), "100.0000000000000000");
    EXPECT_EQ(Stored(kHighscore, key + "_GRADE"), "1");
    // The scores are still updated, though nothing was praised.
    EXPECT_EQ(Stored(kHighscore, key + "_DURATION"), "50");

    // Without a new record the same improvement is praised.
    Reset();
    // After Reset the holder is gone, and a record of 40 seconds is not beaten by 50.
    Store("RECORDS", key + "_RECORD_TIME", "40");
    Store(kHighscore, key + "_PERCENT", "85");
    const std::vector<ShownBox> boxes = Evaluate(Outcome(kPlus, 20, 0, 50), {kResult, kHint});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Du bist besser geworden!");
}

TEST_F(Evaluation, TwoPlayersShareTheRecordButNotTheirScores) {
    const std::string key = kPlusKey;
    // ANNA's first flawless run sets the record at 60 seconds without a record box.
    Evaluate(Outcome(kPlus, 20, 0, 60), {kResult});
    PlayerName = "BEN";
    Evaluate(Outcome(kPlus, 17, 3, 100), {kResult});
    // BEN's second run, 50 seconds against ANNA's 60, breaks her record; the protocol line goes to
    // BEN's file.
    const std::vector<ShownBox> boxes = Evaluate(Outcome(kPlus, 20, 0, 50), {kResult, kRecord});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text,
              "NEUER REKORD !!!\nDu hast ANNA geschlagen\nDEINE NEUE BESTZEIT: 50 "
              "Sekunden");
    EXPECT_EQ(ProtocolLines(dir, "BEN").back(), "Rekord gebrochen, ANNA wurde geschlagen");

    EXPECT_EQ(Stored("RECORDS", key + "_RECORD_TIME"), "50");
    EXPECT_EQ(Stored("RECORDS", key + "_RECORD_HOLDER"), "BEN");
    EXPECT_EQ(Stored(kHighscore, key + "_PERCENT"), "100.0000000000000000");
    // ANNA's scores stay as her single run left them, while BEN's count both of his runs.
    EXPECT_EQ(Stored(kHighscore, key + "_DURATION"), "60");
    EXPECT_EQ(Stored(kHighscore, key + "_TIMES_PLAYED"), "1");
    EXPECT_EQ(Stored("HIGHSCORE_BEN", key + "_PERCENT"), "100.0000000000000000");
    EXPECT_EQ(Stored("HIGHSCORE_BEN", key + "_DURATION"), "50");
    EXPECT_EQ(Stored("HIGHSCORE_BEN", key + "_TIMES_PLAYED"), "2");
    // ANNA's protocol holds only her run: losing the record writes nothing there.
    EXPECT_EQ(ProtocolLines(dir, "ANNA").size(), 1u);
}

// Everything the run stores is on disk before the first box shows: what the
// files hold while the result box waits is what they hold at the end.
TEST_F(Evaluation, EverythingIsStoredBeforeTheResultBoxShows) {
    // A starting record and percent, a run, and the boxes it should show.
    struct Case {
        const char* why;
        const char* recordTime;  // stored before the run; nullptr: none
        const char* percent;
        int correct;
        int seconds;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"first scored run", nullptr, nullptr, 17, 210, {kResult}},
        {"better", nullptr, "80", 17, 100, {kResult, kHint}},
        {"record broken", "100", "85", 20, 50, {kResult, kRecord}},
        {"no right answer", nullptr, nullptr, 0, 30, {kResult}},
    };
    const std::string key = kPlusKey;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Reset();
        Store("RECORDS", key + "_RECORD_TIME", c.recordTime);
        Store("RECORDS", key + "_RECORD_HOLDER", c.recordTime ? "BEN" : nullptr);
        Store(kHighscore, key + "_PERCENT", c.percent);
        const std::string settingsBefore = dir.Read("Numbolix.ini");
        std::string settingsShown;
        std::string protocolShown;
        std::vector<ShownBox> boxes;
        // Waits for the result box and reads both files while it is still up, then dismisses the
        // boxes in order.
        RunScript(Steps({{WaitFor(kResult), Call([&] {
                              settingsShown = dir.Read("Numbolix.ini");
                              protocolShown = dir.Read("Protocols/ANNA.txt");
                          })},
                         DismissBoxes(c.shown, boxes)}));
        EvaluateDrill(Outcome(kPlus, c.correct, 20 - c.correct, c.seconds));
        ASSERT_TRUE(ScriptDone()) << ScriptFailure();

        // Equal files at both moments: nothing is written after the result box first shows.
        EXPECT_EQ(settingsShown, dir.Read("Numbolix.ini"));
        EXPECT_EQ(protocolShown, dir.Read("Protocols/ANNA.txt"));
        EXPECT_NE(protocolShown, "");
        // The settings change only when at least one answer was right; with none only the protocol
        // grows.
        EXPECT_EQ(settingsShown != settingsBefore, c.correct > 0);
        ASSERT_EQ(boxes.size(), c.shown.size());
    }
}

// A full disk: nothing is stored and nothing already stored is damaged; the
// child is told, right after the result, what was not saved.
TEST_F(Evaluation, AFullDiskSaysWhatWasNotSavedAndDamagesNothing) {
    // A small disk that can be filled; the test stops with the reason if it could not be set up.
    FullDisk disk;
    ASSERT_TRUE(disk.ready) << disk.why;
    const char* const protocolFailure = "Protokoll kann nicht geschrieben werden!";
    const char* const resultFailure = "Das Ergebnis konnte nicht gespeichert werden!";
    struct Case {
        const char* why;
        int correct;
        bool aborted;
        std::vector<std::string> shown;
    };
    // The failure boxes follow the result box and come before the record box; with no right answer
    // only the protocol fails, and an aborted run shows no result box, only the protocol failure.
    const Case cases[] = {
        {"scored run", 17, false, {kResult, protocolFailure, resultFailure}},
        {"record broken", 20, false, {kResult, protocolFailure, resultFailure, kRecord}},
        {"no right answer", 0, false, {kResult, protocolFailure}},
        {"aborted", 3, true, {protocolFailure}},
    };
    const std::string key = kPlusKey;
    // The program's files on the small disk; its sounds stay where they were.
    DataDirectory = disk.path;
    // Only the program's files move to the small disk; the sounds keep their paths.
    SettingsFile = disk.path + "Numbolix.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case frees the disk, writes its files and then fills it, so every write the
        // evaluation tries has no room.
        disk.Free();
        disk.Write("Numbolix.ini", original);
        Store("RECORDS", key + "_RECORD_TIME", "100");
        Store("RECORDS", key + "_RECORD_HOLDER", "BEN");
        // A protocol whose last page has room for a part of a line only.
        disk.Write("Protocols/ANNA.txt", std::string(kDiskPage - 12, 'p') + "\n");
        const std::string settings = disk.Read("Numbolix.ini");
        const std::string protocol = disk.Read("Protocols/ANNA.txt");
        // Takes up the rest of the space, including what a failed write from the case before left
        // free.
        disk.Fill();

        std::vector<ShownBox> boxes;
        RunScript(DismissBoxes(c.shown, boxes));
        EvaluateDrill(Outcome(kPlus, c.correct, 20 - c.correct, 50, c.aborted));
        ASSERT_TRUE(ScriptDone()) << ScriptFailure();

        // Both files must equal what stood there before the disk was filled, so a partial write
        // counts as damage.
        EXPECT_EQ(disk.Read("Numbolix.ini"), settings);
        EXPECT_EQ(disk.Read("Protocols/ANNA.txt"), protocol);
        ASSERT_EQ(boxes.size(), c.shown.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            // Only the error boxes are checked here; the other boxes were checked in earlier
            // tests.
            if (c.shown[i] != protocolFailure && c.shown[i] != resultFailure) continue;
            EXPECT_EQ(boxes[i].title, "FEHLER");
            EXPECT_EQ(boxes[i].text, c.shown[i]);
            EXPECT_EQ(boxes[i].foreground, 15);
            EXPECT_EQ(boxes[i].background, 4);
            EXPECT_EQ(boxes[i].titleBlink, 0);
        }
    }
}
