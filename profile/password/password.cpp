#include "password.h"

#include <crypt.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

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
// The crypt alphabet: "./0-9A-Za-z" give 0 to 63; -1 for any other byte.
int CryptDigit(char c) {
    if (c == '.' || c == '/') return c - '.';
    if (c >= '0' && c <= '9') return c - '0' + 2;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 12;
    if (c >= 'a' && c <= 'z') return c - 'a' + 38;
    return -1;
}

// "$y$" then flags, log2 of N and r, one digit each; a digit up to 47 stands
// for the value minus one (larger ones start a longer field, and further
// fields add parallelism or time; such settings are not read here).
bool YescryptTooCostly(const std::string& stored) {
    const size_t end = stored.find('$', 3);
    if (end != 6) return true;
    const int flags = CryptDigit(stored[3]);
    const int logN = CryptDigit(stored[4]);
    const int r = CryptDigit(stored[5]);
    if (flags < 0 || flags > 47 || logN < 0 || logN > 47 || r < 0 || r > 47) return true;
    // Work and memory grow with N * r; the default is N = 2^12, r = 32.
    const int64_t work = (int64_t{1} << std::min(logN + 1, 40)) * (r + 1);
    return work > (int64_t{1} << 12) * 32 * 4;
}

// "$5$" or "$6$", optionally "rounds=" and a decimal number up to "$".
bool ShaCryptTooCostly(const std::string& stored) {
    constexpr std::string_view kRounds = "rounds=";
    if (stored.compare(3, kRounds.size(), kRounds) != 0) return false;  // 5000 rounds
    const size_t digits = 3 + kRounds.size();
    const size_t end = stored.find('$', digits);
    if (end == std::string::npos || end == digits || end - digits > 6) return true;
    int64_t rounds = 0;
    for (size_t i = digits; i < end; ++i) {
        if (stored[i] < '0' || stored[i] > '9') return true;
        rounds = rounds * 10 + (stored[i] - '0');
    }
    return rounds > 100000;
}

// "$2b$" and a cost of two digits, log2 of the rounds.
bool BcryptTooCostly(const std::string& stored) {
    if (stored.size() < 7 || stored[6] != '$') return true;
    if (stored[4] < '0' || stored[4] > '9' || stored[5] < '0' || stored[5] > '9') return true;
    return (stored[4] - '0') * 10 + (stored[5] - '0') > 12;
}
}  // namespace

bool PasswordHashTooCostly(const std::string& stored) {
    if (StartsWith(stored, "$y$")) return YescryptTooCostly(stored);
    if (StartsWith(stored, "$5$") || StartsWith(stored, "$6$")) return ShaCryptTooCostly(stored);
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
    if (password.size() > 16) return "Das Passwort ist laenger als 16 Zeichen.";
    for (const char c : password) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code >= 127) {
            return "Das Passwort enthaelt ein Zeichen, das die Passwort-Eingabe nicht annimmt.";
        }
    }
    return "";
}
