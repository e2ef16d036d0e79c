#include <gtest/gtest.h>

#include <string>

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
};
const std::string kSafeNames[] = {"ANNA", "anna", "ANNA BERT", "[X", "A.B",
                                  "...",  "X=Y",  "\xc4NNE",   "A;B"};
}  // namespace

TEST(IsSafePlayerName, RefusesEveryUnsafeName) {
    for (const std::string& name : kUnsafeNames) EXPECT_FALSE(IsSafePlayerName(name)) << name;
}

TEST(IsSafePlayerName, TakesOrdinaryNames) {
    for (const std::string& name : kSafeNames) EXPECT_TRUE(IsSafePlayerName(name)) << name;
}

TEST(TakeCommandLineName, UpperCasesASafeName) {
    PlayerName = "";
    EXPECT_EQ(TakeCommandLineName("tim"), 1);
    EXPECT_EQ(PlayerName, "TIM");
}

TEST(TakeCommandLineName, IgnoresUnsafeNamesAndSaysWhy) {
    for (const std::string& name : kUnsafeNames) {
        PlayerName = "STORED";
        testing::internal::CaptureStderr();
        EXPECT_EQ(TakeCommandLineName(name), 0) << name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("not used"), std::string::npos) << name;
        EXPECT_EQ(PlayerName, "STORED") << name;
    }
}
