// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "profile.h"

namespace {
// Every name that must never reach a file name or the settings file.
const std::string kUnsafeNames[] = {
    "",
    ".",
    "..",
    "../X",
    "A/B",
    "/ETC",
    "A\\B",
    "A]B",
    "]",
    "A#B",
    "#",
    std::string("A\nB"),
    std::string("A\rB"),
    "A\tB",
    "\x1b",
    "A\x7f",
    " ANNA",
    "ANNA ",
    std::string("A\0B", 3),
    std::string(17, 'A'),
    std::string(300, 'A'),
    std::string(100000, 'A'),
    "J\xd6RG",      // Latin-1
    "J\xc3\x96RG",  // UTF-8
    "J\x99RG",      // code page 437
    "\xc4NNE",
};
// These are the border cases that pass. "[X" passes because only "]" is refused. Dot names pass
// when they have three dots or a letter beside the dot. The 16-character name is one shorter than
// the 17-character name in kUnsafeNames.
const std::string kSafeNames[] = {"ANNA", "anna", "ANNA BERT", "[X",    "A.B",
                                  "...",  "X=Y",  "A;B",       "JOERG", "ABCDEFGHIJKLMNOP"};
}  // namespace

// PlayerNameProblem returns the German reason a name is refused, or an empty string when the name
// is accepted. The last case checks that empty result for an ordinary name.
TEST(PlayerNameProblem, SaysWhyInGerman) {
    struct Case {
        std::string name;
        std::string reason;
    };
    const Case cases[] = {
        {std::string(17, 'A'), "Hoechstens 16 Zeichen."},
        {std::string(300, 'A'), "Hoechstens 16 Zeichen."},
        {"J\xc3\x96RG", "Bitte ohne Umlaute: AE, OE, UE und SS schreiben."},
        {"J\xd6RG", "Bitte ohne Umlaute: AE, OE, UE und SS schreiben."},
        {"A/B", "Die Zeichen / \\ ] und # gehen nicht."},
        {"A#", "Die Zeichen / \\ ] und # gehen nicht."},
        {"..", "Bitte Buchstaben oder Ziffern."},
        {"A\tB", "Bitte ohne Steuerzeichen."},
        {"ANNA ", "Bitte ohne Leerzeichen am Rand."},
        {"ANNA", ""},
    };
    // The name is streamed after each check so that a failure shows which case broke.
    for (const Case& c : cases) EXPECT_EQ(PlayerNameProblem(c.name), c.reason) << c.name;
    // Every unsafe name must get a non-empty reason, including the names that have no case of
    // their own above.
    for (const std::string& name : kUnsafeNames) {
        EXPECT_NE(PlayerNameProblem(name), "") << name;
        // The message box shows the reason through the code page 437 font.
        for (const char c : PlayerNameProblem(name)) EXPECT_LT(static_cast<unsigned char>(c), 128);
    }
}

TEST(IsSafePlayerName, RefusesEveryUnsafeName) {
    for (const std::string& name : kUnsafeNames) EXPECT_FALSE(IsSafePlayerName(name)) << name;
}

TEST(IsSafePlayerName, TakesOrdinaryNames) {
    for (const std::string& name : kSafeNames) EXPECT_TRUE(IsSafePlayerName(name)) << name;
}

TEST(TakeCommandLineName, UpperCasesASafeName) {
    const std::pair<const char*, const char*> kCases[] = {
        {"tim", "TIM"},
        {"Anna-Lena 9z", "ANNA-LENA 9Z"},
        // Only a-z change; the other characters a name may hold stay.
        {"j{}`@_~", "J{}`@_~"},
    };
    // TakeCommandLineName returns 1 when it takes the argument and stores the upper-cased name in
    // the global PlayerName. PlayerName is cleared first so that a leftover value cannot make the
    // check pass.
    for (const auto& [argument, name] : kCases) {
        PlayerName = "";
        EXPECT_EQ(TakeCommandLineName(argument), 1) << argument;
        EXPECT_EQ(PlayerName, name) << argument;
    }
}

TEST(TakeCommandLineName, IgnoresUnsafeNamesAndSaysWhy) {
    for (const std::string& name : kUnsafeNames) {
        // This sentinel must survive each refused name, which shows that a refusal leaves
        // PlayerName untouched. The text on stderr must hold both "not used" and the reason.
        PlayerName = "STORED";
        testing::internal::CaptureStderr();
        EXPECT_EQ(TakeCommandLineName(name), 0) << name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("not used"), std::string::npos) << name;
        // Every unsafe name above is in upper case already.
        EXPECT_NE(said.find(PlayerNameProblem(name)), std::string::npos) << name;
        EXPECT_EQ(PlayerName, "STORED") << name;
    }
}
