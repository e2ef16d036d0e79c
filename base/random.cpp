// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include "base.h"

namespace {
uint32_t randomState = 0;
}

void SeedRandom(uint32_t seed) {
    randomState = seed;
}

int NextRandom() {
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
    randomState = randomState * 214013u + 2531011u;
    return static_cast<int>((randomState >> 16) & 0x7fffu);
}
