// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The password check. Input: the typed text, a NUL byte, the stored value.
// Properties: a plain stored value matches exactly the same text; a hash
// matches what crypt gives for it and never a different text of the same
// hash; the box's rule for what can be typed holds; every check ends fast
// (libFuzzer's timeout catches a stored hash whose cost would freeze the
// window); a too costly hash matches nothing.
#include <crypt.h>

#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "password.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string stored;
    const std::string typed = FuzzSplit(data, size, 1, stored)[0];
    const std::string details = "typed " + FuzzQuote(typed) + " stored " + FuzzQuote(stored);

    bool fits = !typed.empty() && typed.size() <= 16;
    for (const char c : typed) fits = fits && c >= 32 && c < 127;
    FUZZ_CHECK(PasswordProblem(typed).empty() == fits, details);

    const bool matches = PasswordMatches(typed, stored);
    if (!IsPasswordHash(stored)) {
        FUZZ_CHECK(matches == (typed == stored), details);
        return 0;
    }
    // A stored hash stands for one text: a different one never matches it
    // (bcrypt reads only 72 bytes; the box takes 16).
    if (matches && typed.size() < 64) FUZZ_CHECK(!PasswordMatches(typed + "x", stored), details);
    if (PasswordHashTooCostly(stored)) {
        FUZZ_CHECK(!matches, details);
        return 0;
    }
    // Only a hash crypt itself reproduces can match, and the hash crypt makes
    // of the typed text with this setting matches it.
    auto work = std::make_unique<crypt_data>();
    const char* hashed = crypt_r(typed.c_str(), stored.c_str(), work.get());
    const bool valid = hashed && hashed[0] != '*';
    if (matches) FUZZ_CHECK(valid && stored == hashed, details);
    if (valid && IsPasswordHash(hashed) && !PasswordHashTooCostly(hashed)) {
        FUZZ_CHECK(PasswordMatches(typed, hashed), details + " hashed " + FuzzQuote(hashed));
    }
    return 0;
}
