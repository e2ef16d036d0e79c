// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The random source and the upper-casing, linked alone: no window, no files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base.h"

TEST(NextRandom, FollowsTheLinearCongruentialSequence) {
    // The well-known first draws of this generator from seed 1.
    SeedRandom(1);
    const std::vector<int> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962};
    for (const int value : expected) EXPECT_EQ(NextRandom(), value);
}

TEST(NextRandom, WrapsTheStateAtThirtyTwoBitsAndStaysInRange) {
    // From seed 0xFFFFFFFF the product overflows 32 bits at once.
    SeedRandom(0xFFFFFFFFu);
    uint32_t state = 0xFFFFFFFFu;
    for (int i = 0; i < 1000; ++i) {
        state = static_cast<uint32_t>(static_cast<uint64_t>(state) * 214013u + 2531011u);
        const int value = NextRandom();
        ASSERT_EQ(value, static_cast<int>((state >> 16) & 0x7fff));
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

TEST(NextRandom, SameSeedSameDraws) {
    SeedRandom(1234567);
    const int a = NextRandom(), b = NextRandom();
    SeedRandom(1234567);
    EXPECT_EQ(NextRandom(), a);
    EXPECT_EQ(NextRandom(), b);
}

TEST(UpperCaseAscii, ChangesOnlyLettersAToZ) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"anna", "ANNA"},
        {"Plus bis 100 einfach", "PLUS BIS 100 EINFACH"},
        {"m\xe4x_1-z{", "M\xe4X_1-Z{"},  // 8-bit letters and punctuation stay
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UpperCaseAscii(c.in), c.out) << c.in;
}
