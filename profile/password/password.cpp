// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "password.h"

#include <crypt.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {
bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Equal length and content, without stopping at the first difference.
bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}
// yescrypt's base-64 alphabet and its variable-length numbers ("$y$" + flavour,
// log2 N, r, ...): a first character past 47 says more characters follow.
int Base64Value(char c) {
    static const char kAlphabet[] =
        "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const char* at = std::strchr(kAlphabet, c);
    return c != '\0' && at ? static_cast<int>(at - kAlphabet) : -1;
}

bool DecodeYescryptNumber(const std::string& text, size_t& at, uint64_t minimum, uint64_t& value) {
    if (at >= text.size()) return false;
    int c = Base64Value(text[at++]);
    if (c < 0) return false;
    uint64_t start = 0;
    uint64_t end = 47;
    int chars = 1;
    int bits = 0;
    value = minimum;
    while (static_cast<uint64_t>(c) > end) {
        value += (end + 1 - start) << bits;
        start = end + 1;
        end = start + (62 - end) / 2;
        ++chars;
        bits += 6;
    }
    value += (static_cast<uint64_t>(c) - start) << bits;
    while (--chars > 0) {
        if (at >= text.size()) return false;
        c = Base64Value(text[at++]);
        if (c < 0) return false;
        bits -= 6;
        value += static_cast<uint64_t>(c) << bits;
    }
    return true;
}

// What HashPassword writes ("$y$j9T$": N = 2^12, r = 32, 16 MiB) takes about
// a fifth of a second on a busy machine; twice that still answers within a second.
constexpr uint64_t kMaxYescryptBlocks = uint64_t{2} << 17;  // N * r

bool YescryptTooCostly(const std::string& stored) {
    size_t at = 3;
    uint64_t flavour = 0;
    uint64_t logN = 0;
    uint64_t r = 0;
    // Unreadable parameters make crypt fail at once: nothing to fear.
    if (!DecodeYescryptNumber(stored, at, 0, flavour)) return false;
    if (!DecodeYescryptNumber(stored, at, 1, logN)) return false;
    if (!DecodeYescryptNumber(stored, at, 1, r)) return false;
    if (logN > 40 || r > kMaxYescryptBlocks) return true;
    if ((uint64_t{1} << logN) * r > kMaxYescryptBlocks) return true;
    // Parallelism, extra time, upgrades and a ROM all multiply the work;
    // numbolix-passwd writes none of them.
    return at < stored.size() && stored[at] != '$';
}

// libxcrypt's default is 5,000 rounds.
constexpr unsigned long kMaxShaCryptRounds = 50000;

bool ShaCryptTooCostly(const std::string& stored) {
    const char* kRounds = "rounds=";
    if (stored.compare(3, std::strlen(kRounds), kRounds) != 0) return false;
    size_t at = 3 + std::strlen(kRounds);
    unsigned long rounds = 0;
    size_t digits = 0;
    while (at < stored.size() && stored[at] >= '0' && stored[at] <= '9') {
        // Past the cap the rest of the digits no longer matter.
        if (rounds <= kMaxShaCryptRounds)
            rounds = rounds * 10 + static_cast<unsigned long>(stored[at] - '0');
        ++at;
        ++digits;
    }
    return digits > 0 && rounds > kMaxShaCryptRounds;
}

// libxcrypt writes cost 5; each step doubles the work.
constexpr int kMaxBcryptCost = 10;

bool BcryptTooCostly(const std::string& stored) {
    if (stored.size() < 6) return false;
    const char tens = stored[4];
    const char ones = stored[5];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return false;
    return (tens - '0') * 10 + (ones - '0') > kMaxBcryptCost;
}
}  // namespace

bool PasswordHashTooCostly(const std::string& stored) {
    if (StartsWith(stored, "$y$")) return YescryptTooCostly(stored);
    if (StartsWith(stored, "$6$") || StartsWith(stored, "$5$")) return ShaCryptTooCostly(stored);
    if (StartsWith(stored, "$2b$")) return BcryptTooCostly(stored);
    return false;
}

bool IsPasswordHash(const std::string& stored) {
    return StartsWith(stored, "$y$") || StartsWith(stored, "$6$") || StartsWith(stored, "$5$") ||
           StartsWith(stored, "$2b$");
}

bool PasswordMatches(const std::string& typed, const std::string& stored) {
    if (!IsPasswordHash(stored)) return typed == stored;
    if (PasswordHashTooCostly(stored)) return false;
    // crypt_data is large (tens of kilobytes): keep it off the stack.
    auto data = std::make_unique<crypt_data>();
    const char* hashed = crypt_r(typed.c_str(), stored.c_str(), data.get());
    // A failed crypt gives NULL or a text starting with "*", never the stored hash.
    if (!hashed || hashed[0] == '*') return false;
    return SameText(hashed, stored);
}

std::string HashPassword(const std::string& password) {
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // No random bytes given: libcrypt takes them from the operating system.
    if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting)) return "";
    auto data = std::make_unique<crypt_data>();
    const char* hashed = crypt_r(password.c_str(), setting, data.get());
    if (!hashed || hashed[0] == '*') return "";
    return hashed;
}

std::string PasswordProblem(const std::string& password) {
    if (password.empty()) return "Das Passwort ist leer.";
    // Before the length: an umlaut takes two bytes, and a password of 16
    // characters with one is refused for the umlaut, not for its length.
    for (const char c : password) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code >= 127) {
            return "Das Passwort enthaelt ein Zeichen, das die Passwort-Eingabe im Spiel nicht "
                   "annimmt: dort gehen nur A-Z, a-z, 0-9, das Leerzeichen und "
                   "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ (statt Umlauten ae, oe, ue und ss).";
        }
    }
    if (password.size() > 16) return "Das Passwort ist laenger als 16 Zeichen.";
    return "";
}
