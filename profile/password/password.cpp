#include "password.h"

#include <crypt.h>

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
}  // namespace

bool IsPasswordHash(const std::string& stored) {
    return StartsWith(stored, "$y$") || StartsWith(stored, "$6$") || StartsWith(stored, "$5$") ||
           StartsWith(stored, "$2b$");
}

bool PasswordMatches(const std::string& typed, const std::string& stored) {
    if (!IsPasswordHash(stored)) return typed == stored;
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
