// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
// Large picture blocks: the whole size is usable, and sizes that cannot be
// rounded up to whole huge pages give no block rather than a short one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform.h"

namespace {
TEST(LargeBlock, EveryByteOfAnOddSizeIsUsable) {
    // A 1003 x 767 picture of 4-byte pixels, not a multiple of any page size.
    const size_t bytes = size_t{1003} * 767 * 4;
    auto* block = static_cast<unsigned char*>(Platform_AllocateLargeBlock(bytes));
    ASSERT_NE(block, nullptr);
    // On huge-page boundaries, so that the pages can be huge ones.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (uintptr_t{2} << 20), 0u);
    std::memset(block, 0xA5, bytes);
    EXPECT_EQ(block[0], 0xA5);
    EXPECT_EQ(block[bytes - 1], 0xA5);
    Platform_FreeLargeBlock(block);
}

TEST(LargeBlock, SizesWithoutABlockGiveNone) {
    for (const size_t bytes : {size_t{0}, SIZE_MAX, SIZE_MAX - (size_t{1} << 20)}) {
        void* block = Platform_AllocateLargeBlock(bytes);
        EXPECT_EQ(block, nullptr) << bytes;
        Platform_FreeLargeBlock(block);
    }
}
}  // namespace
