// Storage for arrays of many megabytes.
#pragma once

#include <cstddef>

// At least `bytes` bytes on a 64-byte boundary; std::bad_alloc when the system refuses. A large
// block lies on a 2 MB boundary and is marked for huge pages, so that its first touch costs one
// page fault per 2 MB instead of one per 4 KB: filling a few gigabytes then takes a fraction of
// the time. Release with FreeLargeBlock.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block) noexcept;
