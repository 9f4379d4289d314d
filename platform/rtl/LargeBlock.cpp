/*
 * Rounds each request up to a multiple of its alignment, as aligned_alloc expects, and takes the
 * block from the C heap, so plain free releases both kinds.
 */
#include "LargeBlock.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
constexpr std::size_t kLineBytes = 64;
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
// Below this a huge page would mostly stay empty.
constexpr std::size_t kHugeFrom = 4 * kHugePageBytes;
} // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    const std::size_t alignment = bytes >= kHugeFrom ? kHugePageBytes : kLineBytes;
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    // For sizes near the top of size_t the sum above wraps, leaving a rounded size below the
    // request.
    if (rounded < bytes) {
        throw std::bad_alloc();
    }
    // A request for 0 bytes still takes 64, so null here means failure alone.
    void* const block = std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (alignment == kHugePageBytes) {
        madvise(block, rounded, MADV_HUGEPAGE); // a hint: without it, plain pages
    }
#endif
    return block;
}

void FreeLargeBlock(void* block) noexcept {
    std::free(block);
}
