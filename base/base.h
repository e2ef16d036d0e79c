// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// What every floor above may use: the one random source and the trainer's
// upper-casing. No window, sound or file is touched here.
#pragma once

#include <cstdint>
#include <string>

// The one pseudo-random source; seeded once per start.
void SeedRandom(uint32_t seed);
// 0 to 32767; callers take it modulo n.
int NextRandom();

// Letters a to z become A to Z; every other character stays.
std::string UpperCaseAscii(std::string text);
