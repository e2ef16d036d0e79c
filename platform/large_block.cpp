// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU GPL version 3 or later.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

#include "platform.h"

namespace {
// The size of a transparent huge page on x86-64 and most other systems.
constexpr size_t kHugePage = size_t{2} << 20;
}  // namespace

void* Platform_AllocateLargeBlock(size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX - kHugePage) return nullptr;
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    // Only advice: where huge pages are off the block is simply smaller pages.
    if (block) madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

void Platform_FreeLargeBlock(void* block) {
    std::free(block);
}
