/*
 * Gathers several independent figures for the memory still open to the process, keeps the smallest
 * and throws EOutOfMemory for a request above it. The figures reach the parsers as text or limits
 * through a TMemorySource. One that cannot be read or parsed is an empty optional and drops out,
 * whereas a figure of zero refuses every non-empty request. No figure is cached, so each check
 * reads its sources again. The last two functions stand apart from the check and only advise the
 * allocator and the kernel about pages.
 */
#include "Memory.h"

#include "Math.h"
#include "SysUtils.h"

#include <sys/mman.h>
#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace {

// Doubles as the ceiling at which kB figures saturate when turned into bytes.
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// Skips leading blanks and stops at the first character behind the digits, so "   2048 kB" gives
// 2048. Text without a leading number, or a number too large for 64 bits, gives nothing.
std::optional<std::uint64_t> ParseUnsigned(const std::string& text) {
    std::istringstream in(text);
    std::uint64_t value = 0;
    if (!(in >> value)) {
        return std::nullopt;
    }
    return value;
}

// The value after "key" in a "key value [unit]" listing such as /proc/meminfo or memory.stat.
std::optional<std::uint64_t> Field(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Only the start of the line is compared, so a key has to bring its own delimiter (':' or
        // a space) or it would also match longer names. The first match decides.
        if (line.compare(0, key.size(), key) == 0) {
            return ParseUnsigned(line.substr(key.size()));
        }
    }
    return std::nullopt;
}

// Use can exceed a limit, and the unsigned difference would then wrap to a huge allowance.
std::uint64_t Remaining(std::uint64_t limit, std::uint64_t used) {
    return limit > used ? limit - used : 0;
}

// The process's cgroup path under a hierarchy: the v2 line "0::/path" (hierarchy "") or the v1
// line "N:...,memory,...:/path" (hierarchy "memory").
std::optional<std::string> CgroupPath(const TMemorySource& source, bool v2) {
    const std::optional<std::string> text = source.ReadText("/proc/self/cgroup");
    if (!text) {
        return std::nullopt;
    }
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find(':');
        // Only the first two colons separate fields; later ones belong to the path.
        const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) {
            continue;
        }
        const std::string controllers = line.substr(first + 1, second - first - 1);
        std::istringstream list(controllers);
        std::string controller;
        bool memory = false;
        while (std::getline(list, controller, ',')) {
            memory = memory || controller == "memory";
        }
        // For v2, "0::/a/b" has an empty controller list and yields "/a/b"; for v1,
        // "5:cpu,memory:/a" yields "/a".
        if (v2 ? line.compare(0, first, "0") == 0 && controllers.empty() : memory) {
            return line.substr(second + 1);
        }
    }
    return std::nullopt;
}

// The folders from the process's own group up to the root of the hierarchy. Inside a container
// the group's path names a folder of the host, and the container sees its own group at the
// root: both are tried, the deepest existing first.
std::vector<std::string> GroupFolders(const std::string& root, const std::string& path) {
    std::vector<std::string> folders;
    std::string p = path;
    // Cuts one component per pass: "/a/b" gives root/a/b, then root/a, and the root is added last.
    // The cutting ends because the path starts with '/'.
    while (!p.empty() && p != "/") {
        folders.push_back(root + p);
        p = p.substr(0, p.find_last_of('/'));
    }
    folders.push_back(root);
    return folders;
}

// Whatever the group's limits leave, over the group and its ancestors. Reclaimable page cache
// (inactive files) does not count as used.
std::optional<std::uint64_t> CgroupRemaining(const TMemorySource& source, bool v2) {
    const std::optional<std::string> path = CgroupPath(source, v2);
    if (!path) {
        return std::nullopt;
    }
    const std::string root = v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
    const char* const limitFile = v2 ? "/memory.max" : "/memory.limit_in_bytes";
    const char* const usageFile = v2 ? "/memory.current" : "/memory.usage_in_bytes";
    const char* const inactiveKey = v2 ? "inactive_file " : "total_inactive_file ";
    std::optional<std::uint64_t> least;
    // Limits nest, so an ancestor can be tighter than the process's own group; every readable
    // level counts.
    for (const std::string& folder : GroupFolders(root, *path)) {
        const std::optional<std::string> limitText = source.ReadText(folder + limitFile);
        const std::optional<std::string> usageText = source.ReadText(folder + usageFile);
        if (!limitText || !usageText) {
            continue;
        }
        const std::optional<std::uint64_t> limit = ParseUnsigned(*limitText); // "max": none
        const std::optional<std::uint64_t> usage = ParseUnsigned(*usageText);
        // v1 reports a missing limit as a number near 2^63 instead of a word, hence the threshold
        // near 2^62.
        if (!limit || !usage || *limit >= (kUnlimited >> 2)) {
            continue;
        }
        std::uint64_t used = *usage;
        if (const std::optional<std::string> stat = source.ReadText(folder + "/memory.stat")) {
            // The files are read at different moments, so the cache figure may exceed the usage;
            // the min stops the subtraction at 0. Limit 1000, usage 900 and 300 inactive leave
            // 400.
            used -= std::min(used, Field(*stat, inactiveKey).value_or(0));
        }
        const std::uint64_t remaining = Remaining(*limit, used);
        least = least ? std::min(*least, remaining) : remaining;
    }
    return least;
}

// What an RLIMIT_ resource leaves, against the process's use from /proc/self/status (kB).
std::optional<std::uint64_t> RlimitRemaining(const TMemorySource& source, int resource,
                                             const char* statusKey) {
    const std::optional<std::uint64_t> limit = source.SoftLimit(resource);
    if (!limit) {
        return std::nullopt;
    }
    std::uint64_t used = 0;
    if (const std::optional<std::string> status = source.ReadText("/proc/self/status")) {
        // Without a usage figure the whole limit counts as free.
        used = Field(*status, statusKey).value_or(0);
        used = used > kUnlimited / 1024 ? kUnlimited : used * 1024;
    }
    return Remaining(*limit, used);
}

} // namespace

std::optional<std::string> TMemorySource::ReadText(const std::string& path) const {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    // Reads to the end of the stream without asking for a size, which /proc files report as 0.
    text << in.rdbuf();
    return text.str();
}

std::optional<std::uint64_t> TMemorySource::SoftLimit(int resource) const {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

const TMemorySource& SystemMemory() {
    static const TMemorySource system;
    return system;
}

std::optional<std::uint64_t> AvailableMemory(const TMemorySource& source) {
    std::optional<std::uint64_t> least;
    const auto take = [&least](std::optional<std::uint64_t> figure) {
        if (figure) {
            least = least ? std::min(*least, *figure) : *figure;
        }
    };
    if (const std::optional<std::string> meminfo = source.ReadText("/proc/meminfo")) {
        const std::optional<std::uint64_t> kib = Field(*meminfo, "MemAvailable:");
        take(kib ? std::optional(*kib > kUnlimited / 1024 ? kUnlimited : *kib * 1024) : kib);
    }
    // Both hierarchies are asked, since a machine can mount v1 and v2 side by side.
    take(CgroupRemaining(source, true));
    take(CgroupRemaining(source, false));
    take(RlimitRemaining(source, RLIMIT_AS, "VmSize:"));
    take(RlimitRemaining(source, RLIMIT_DATA, "VmData:"));
    return least;
}

void CheckAllocation(std::size_t count, std::size_t elementSize, const TMemorySource& source) {
    // Dividing tests for overflow without causing it: with a 64-bit size_t and 16-byte elements, a
    // count of 2^60 is refused and 2^60 − 1 passes on.
    if (elementSize != 0 && count > std::numeric_limits<std::size_t>::max() / elementSize) {
        throw EOutOfMemory();
    }
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * elementSize;
    if (bytes == 0) {
        return;
    }
    // With no figure at all, let the allocation itself decide.
    const std::optional<std::uint64_t> available = AvailableMemory(source);
    // A request equal to the figure passes. The figure is a snapshot, so the allocation that
    // follows can still fail.
    if (available && bytes > *available) {
        throw EOutOfMemory();
    }
}

void CheckAllocation(std::size_t count, std::size_t elementSize) {
    CheckAllocation(count, elementSize, SystemMemory());
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void PrepareFreshBlock(void* data, std::size_t bytes) {
#if defined(__linux__)
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Rounds the start up and the end down to whole pages (page must be a power of two), so the
    // advice never reaches neighbouring memory. With 4096-byte pages, 10000 bytes at 5000 give
    // first = 8192 and length 4096. A block holding no whole page gives 0.
    const auto inside = [&](std::uintptr_t page, std::uintptr_t& first) {
        first = (begin + page - 1) & ~(page - 1);
        const std::uintptr_t end = (begin + bytes) & ~(page - 1);
        return end > first ? end - first : 0;
    };
    std::uintptr_t first = 0;
#if defined(MADV_HUGEPAGE)
    // Must come before the populating call, which would otherwise map small pages first.
    if (const std::uintptr_t length = inside(std::uintptr_t{2} << 20, first); length > 0) {
        madvise(reinterpret_cast<void*>(first), length, MADV_HUGEPAGE);
    }
#endif
#if defined(MADV_POPULATE_WRITE)
    // From Linux 5.14; older kernels refuse it and the pages come one by one.
    if (const std::uintptr_t length = inside(4096, first); length > 0) {
        // The result is ignored because a refusal only means that pages are mapped on first touch.
        madvise(reinterpret_cast<void*>(first), length, MADV_POPULATE_WRITE);
    }
#endif
#else
    (void)data;
    (void)bytes;
#endif
}
