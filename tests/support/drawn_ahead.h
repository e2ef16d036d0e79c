// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// The shared random source read ahead, so that a test knows what the code
// under test will draw: the generator's own formula is checked once, in
// base_test, and nowhere typed again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base.h"

// Seeds the source with `seed`, reads its next `count` values and seeds it with
// `seed` again: the code under test draws these very values next.
inline std::vector<int> DrawnAhead(uint32_t seed, size_t count) {
    SeedRandom(seed);
    std::vector<int> values;
    values.reserve(count);
    for (size_t i = 0; i < count; ++i) values.push_back(NextRandom());
    SeedRandom(seed);
    return values;
}
