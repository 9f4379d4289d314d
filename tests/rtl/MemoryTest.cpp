/*
 * Checks how AvailableMemory works out the bytes that can still be taken, and that CheckAllocation
 * refuses a request beyond them. Both accept a memory source, so FakeMemory can stand for a
 * machine by serving proc files, control group files and resource limits from two maps. An empty
 * result means that no limit was found, which differs from 0, where a limit exists and nothing is
 * left. The last test uses the real system instead, in a child process.
 */
#include "Memory.h"

#include "Math.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <map>

namespace {

// A machine described by its files and limits.
class FakeMemory : public TMemorySource {
  public:
    std::map<std::string, std::string> Files;
    std::map<int, std::uint64_t> Limits;

    // A path that is not in the map reads as a file that does not exist, so a case lists just the
    // files that matter to it.
    std::optional<std::string> ReadText(const std::string& path) const override {
        const auto file = Files.find(path);
        return file == Files.end() ? std::nullopt : std::optional(file->second);
    }
    // Keyed by the RLIMIT_ constants. A resource without an entry reports no limit.
    std::optional<std::uint64_t> SoftLimit(int resource) const override {
        const auto limit = Limits.find(resource);
        return limit == Limits.end() ? std::nullopt : std::optional(limit->second);
    }
};

// A decimal megabyte, whereas the kB of the proc files is 1024 bytes, which is why expected values
// mix the two units.
constexpr std::uint64_t MB = 1000000;

TEST(AvailableMemory, TakesTheLeastOfEveryLimitItFinds) {
    const std::string meminfo = "MemTotal: 8000000 kB\nMemAvailable: 4000000 kB\n";
    // In the first control group case 300 MB of limit less 250 MB of use plus 50 MB of inactive
    // page cache leaves 100 MB, far below what the machine has. With a parent group, 80 - 30 = 50
    // MB binds although the inner group says "max". Use of 5000 bytes under a limit of 1000 must
    // give 0 rather than wrap round in unsigned arithmetic. For the address space, 100000 kB are
    // 102.4 MB, so 47.6 MB of the 150 remain.
    const struct {
        const char* name;
        std::map<std::string, std::string> files;
        std::map<int, std::uint64_t> limits;
        std::optional<std::uint64_t> expected;
    } cases[] = {
        {"nothing known", {}, {}, std::nullopt},
        {"the machine alone", {{"/proc/meminfo", meminfo}}, {}, 4000000ull * 1024},
        {"cgroup v2: limit less use, inactive page cache not counted",
         {{"/proc/meminfo", meminfo},
          {"/proc/self/cgroup", "0::/user.slice/app\n"},
          {"/sys/fs/cgroup/user.slice/app/memory.max", "300000000\n"},
          {"/sys/fs/cgroup/user.slice/app/memory.current", "250000000\n"},
          {"/sys/fs/cgroup/user.slice/app/memory.stat",
           "anon 200000000\ninactive_file 50000000\n"}},
         {},
         100 * MB},
        {"cgroup v2: a parent's limit binds tighter",
         {{"/proc/self/cgroup", "0::/user.slice/app\n"},
          {"/sys/fs/cgroup/user.slice/app/memory.max", "max\n"},
          {"/sys/fs/cgroup/user.slice/app/memory.current", "10000000\n"},
          {"/sys/fs/cgroup/user.slice/memory.max", "80000000\n"},
          {"/sys/fs/cgroup/user.slice/memory.current", "30000000\n"}},
         {},
         50 * MB},
        {"cgroup v2 without a limit",
         {{"/proc/self/cgroup", "0::/app\n"},
          {"/sys/fs/cgroup/app/memory.max", "max\n"},
          {"/sys/fs/cgroup/app/memory.current", "10000000\n"}},
         {},
         std::nullopt},
        {"cgroup v2 inside a container: the group sits at the root",
         {{"/proc/self/cgroup", "0::/host/path/of/the/container\n"},
          {"/sys/fs/cgroup/memory.max", "64000000\n"},
          {"/sys/fs/cgroup/memory.current", "4000000\n"}},
         {},
         60 * MB},
        {"cgroup v1 memory controller",
         {{"/proc/self/cgroup", "5:pids:/\n4:memory:/docker/abc\n0::/\n"},
          {"/sys/fs/cgroup/memory/docker/abc/memory.limit_in_bytes", "200000000\n"},
          {"/sys/fs/cgroup/memory/docker/abc/memory.usage_in_bytes", "120000000\n"},
          {"/sys/fs/cgroup/memory/docker/abc/memory.stat", "total_inactive_file 20000000\n"},
          {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"},
          {"/sys/fs/cgroup/memory/memory.usage_in_bytes", "900000000\n"}},
         {},
         100 * MB},
        {"used beyond the limit leaves nothing",
         {{"/proc/self/cgroup", "0::/app\n"},
          {"/sys/fs/cgroup/app/memory.max", "1000\n"},
          {"/sys/fs/cgroup/app/memory.current", "5000\n"}},
         {},
         0},
        {"address space limit less the process's size",
         {{"/proc/meminfo", meminfo},
          {"/proc/self/status", "VmSize:\t  100000 kB\nVmData:\t 50000 kB\n"}},
         {{RLIMIT_AS, 150 * MB}},
         150 * MB - 100000 * 1024},
        {"data limit less the process's data",
         {{"/proc/self/status", "VmSize:\t  100000 kB\nVmData:\t 50000 kB\n"}},
         {{RLIMIT_DATA, 70 * MB}},
         70 * MB - 50000 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMemory memory;
        memory.Files = c.files;
        memory.Limits = c.limits;
        EXPECT_EQ(AvailableMemory(memory), c.expected);
    }
}

TEST(CheckAllocation, RefusesWhatASmallControlGroupCannotGive) {
    FakeMemory memory;
    // The machine itself offers about 16 GB, so a refusal here can come from the control group
    // alone.
    memory.Files = {{"/proc/meminfo", "MemAvailable: 16000000 kB\n"},
                    {"/proc/self/cgroup", "0::/app\n"},
                    {"/sys/fs/cgroup/app/memory.max", "100000000\n"},
                    {"/sys/fs/cgroup/app/memory.current", "20000000\n"}};
    EXPECT_THROW(CheckAllocation(3 * MB, 32, memory), EOutOfMemory); // 96 MB of 80 left
    // 2 million elements of 32 bytes are 64 MB and fit into the 100 - 20 = 80 MB that the group
    // has left.
    EXPECT_NO_THROW(CheckAllocation(2 * MB, 32, memory));
}

// The process's size from the real status file, in bytes; 0 when unknown.
std::uint64_t ProcessSize() {
    const std::optional<std::string> status = SystemMemory().ReadText("/proc/self/status");
    const std::string key = "VmSize:";
    // An unreadable file and a missing key both end up as npos, and so as a size of 0.
    const std::size_t at = status ? status->find(key) : std::string::npos;
    // strtoull skips the blanks after the key and stops before " kB", so the number is in units of
    // 1024 bytes.
    return at == std::string::npos
               ? 0
               : std::strtoull(status->c_str() + at + key.size(), nullptr, 10) * 1024;
}

// A real address-space limit, set in a child process so that the test runner keeps its own.
TEST(CheckAllocationDeathTest, RefusesWhatTheAddressSpaceLimitCannotGive) {
    // The child's exit code tells what happened: 0 is success, 1 means the large request was
    // granted, and 3 and 4 mean that the limit could not be prepared. An exception from the
    // second, smaller request is thrown inside the handler, so that handler does not catch it and
    // the expectation fails.
    EXPECT_EXIT(
        {
            rlimit limit{};
            if (getrlimit(RLIMIT_AS, &limit) != 0 || ProcessSize() == 0) {
                // Without the current limit or the process's size, no meaningful new limit can be
                // computed.
                std::exit(3);
            }
            limit.rlim_cur = ProcessSize() + 256 * MB;
            if (setrlimit(RLIMIT_AS, &limit) != 0) {
                std::exit(4);
            }
            try {
                // The limit lies 256 MB above the present size, so 512 MB cannot fit. The 64 MB
                // asked for afterwards fit, with room for what the process itself takes in
                // between.
                CheckAllocation(512 * MB, 1);
            } catch (const EOutOfMemory&) {
                CheckAllocation(64 * MB, 1); // what the limit leaves is still granted
                std::exit(0);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
