// The name-change password: a plain value typed into Numbolix.ini by hand, or
// a salted hash written by numbolix-passwd.
#pragma once

#include <string>

// True for a value in one of the crypt formats we accept as a hash
// ("$y$", "$6$", "$5$", "$2b$").
bool IsPasswordHash(const std::string& stored);

// True for a hash whose cost setting would keep crypt busy far longer than
// the hashes numbolix-passwd writes (yescrypt at its default cost): more than
// four times that memory and work for yescrypt, more than 100,000 rounds for
// SHA-crypt, more than cost 12 for bcrypt, or a setting not read here. The
// window must not freeze on a hand-edited value.
bool PasswordHashTooCostly(const std::string& stored);

// True when `typed` is the password `stored` stands for: a hash is checked
// with crypt, a plain value compared exactly. A too costly hash matches nothing.
bool PasswordMatches(const std::string& typed, const std::string& stored);

// A fresh yescrypt hash of `password` with a random salt; "" on failure.
std::string HashPassword(const std::string& password);

// What the password box can take: 1 to 16 printable ASCII characters, blanks
// included. "" when `password` fits, else the reason in German.
std::string PasswordProblem(const std::string& password);
