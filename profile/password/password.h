// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The name-change password: a plain value typed into Numbolix.ini by hand, or
// a salted hash written by numbolix-passwd.
#pragma once

#include <string>

// True for a value in one of the crypt formats we accept as a hash
// ("$y$", "$6$", "$5$", "$2b$").
bool IsPasswordHash(const std::string& stored);

// True for a hash whose cost would freeze the window while it is checked:
// more than twice the memory and work of what HashPassword writes for
// yescrypt (its extra parameters included), more than 50,000 rounds of
// sha-crypt (ten times its default), bcrypt above cost 10.
bool PasswordHashTooCostly(const std::string& stored);

// True when `typed` is the password `stored` stands for: a hash is checked
// with crypt, a plain value compared exactly. A hash too costly to check
// matches nothing and is never handed to crypt.
bool PasswordMatches(const std::string& typed, const std::string& stored);

// A fresh yescrypt hash of `password` with a random salt; "" on failure.
std::string HashPassword(const std::string& password);

// What the password box can take: 1 to 16 printable ASCII characters, blanks
// included. "" when `password` fits, else the reason in German.
std::string PasswordProblem(const std::string& password);
