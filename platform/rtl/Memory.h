// How much memory this process can still take: the least of what the machine has available, what
// its control group (v2 or v1) still allows and what its address-space and data limits leave.
// Checked before a large allocation so that the user gets a refusal instead of the process being
// killed by the kernel or the container.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Where the figures come from. The default reads /proc, /sys/fs/cgroup and getrlimit; tests hand
// in their own files and limits.
class TMemorySource {
  public:
    virtual ~TMemorySource() = default;
    // The whole text of a file; nothing when it cannot be read.
    virtual std::optional<std::string> ReadText(const std::string& path) const;
    // The soft limit of an RLIMIT_ resource in bytes; nothing when unlimited or unknown.
    virtual std::optional<std::uint64_t> SoftLimit(int resource) const;
};

// The real system.
const TMemorySource& SystemMemory();

// Bytes this process can still allocate by every figure the source knows; nothing when it
// knows none.
std::optional<std::uint64_t> AvailableMemory(const TMemorySource& source);

// Refuses (EOutOfMemory) a request of count elements of elementSize bytes that overflows size_t
// or exceeds what AvailableMemory gives.
void CheckAllocation(std::size_t count, std::size_t elementSize, const TMemorySource& source);

// Hands the allocator's free memory back to the system where the allocator keeps it (glibc keeps
// freed blocks below live ones, and raises its own trim threshold after large frees).
void ReturnFreeMemory();

// Readies a fresh block that is about to be filled: asks the kernel to back its whole 2 MiB
// pages with transparent huge pages (Linux, where they are on for the asking) and to map all its
// whole pages at once. A block of megabytes then takes one call and a few dozen page faults
// instead of one fault a page, which on a virtual machine cost several times the filling itself.
// Hints only, to give before the block is first touched; nothing where the system lacks them.
void PrepareFreshBlock(void* data, std::size_t bytes);
