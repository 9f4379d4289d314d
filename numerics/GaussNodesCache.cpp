#include "GaussRules.h"

#include "GaussRulesInternal.h"
#include "SysUtils.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <utility>

// The Gauss-type nodes, shared and kept. A study asks for the same rule for every pair or rule
// of a row, and two windows may ask for the same one at once: one computation serves them all
// while anyone holds it. After the last holder lets go, small rules (up to kGaussNodesKeptBytes
// in all) stay for the next run; a large one is freed at once, its memory handed back to the
// system, so that a finished run leaves nothing behind. A computation going on reserves its
// memory figure (GaussRuleBytes), so that two computations at once do not both count on the same
// free memory.

namespace {

using namespace gauss_rules;

using TKey = std::pair<TQuadRule, std::int32_t>;

// A computation going on: its progress, for those who wait for it.
struct TBuild {
    std::uint64_t Done = 0;
    std::uint64_t Total = 1;
    bool Finished = false; // done or failed; the rule is then live, or nobody computes it
};

struct TCache {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::map<TKey, std::weak_ptr<const TNodesWeights>> Live;
    std::list<std::pair<TKey, std::shared_ptr<const TNodesWeights>>> Kept; // most recent first
    std::uint64_t KeptBytes = 0;
    std::map<TKey, std::shared_ptr<TBuild>> Building;
    std::uint64_t Reserved = 0;
};

TCache& Cache() {
    static TCache cache;
    return cache;
}

// How often a caller waiting for another's computation asks its own progress.
constexpr auto kWaitPoll = std::chrono::milliseconds(10);

std::uint64_t RuleBytes(const TNodesWeights& rule) {
    return (rule.X.capacity() + rule.W.capacity()) * sizeof(long double);
}

// Frees a rule; after a large one the allocator's free memory goes back to the system.
struct TRuleDelete {
    void operator()(const TNodesWeights* rule) const {
        const bool large = RuleBytes(*rule) > kGaussNodesKeptBytes;
        delete rule;
        if (large) {
            ReturnFreeMemory();
        }
    }
};

// The live rule for the key, if anyone holds it; forgets one that has gone.
std::shared_ptr<const TNodesWeights> FindLive(TCache& cache, const TKey& key) {
    const auto it = cache.Live.find(key);
    if (it == cache.Live.end()) {
        return nullptr;
    }
    std::shared_ptr<const TNodesWeights> rule = it->second.lock();
    if (!rule) {
        cache.Live.erase(it);
    }
    return rule;
}

// Puts the rule first among the kept ones if it is small enough, and lets the oldest go while
// they are over the budget. Called under the lock; a rule freed here is freed under it.
void Keep(TCache& cache, const TKey& key, const std::shared_ptr<const TNodesWeights>& rule) {
    for (auto it = cache.Kept.begin(); it != cache.Kept.end(); ++it) {
        if (it->first == key) {
            cache.Kept.splice(cache.Kept.begin(), cache.Kept, it);
            return;
        }
    }
    const std::uint64_t bytes = RuleBytes(*rule);
    if (bytes > kGaussNodesKeptBytes) {
        return;
    }
    cache.Kept.emplace_front(key, rule);
    cache.KeptBytes += bytes;
    while (cache.KeptBytes > kGaussNodesKeptBytes) {
        cache.KeptBytes -= RuleBytes(*cache.Kept.back().second);
        cache.Kept.pop_back();
    }
    // Forget the keys of rules that have gone, now and then.
    for (auto it = cache.Live.begin(); it != cache.Live.end();) {
        it = it->second.expired() ? cache.Live.erase(it) : std::next(it);
    }
}

// Refuses (EOutOfMemory) a computation of bytes that the free memory, less what the
// computations going on have reserved, cannot hold; otherwise reserves it.
void Reserve(TCache& cache, std::uint64_t bytes, const TMemorySource& memory) {
    const std::optional<std::uint64_t> available = AvailableMemory(memory);
    if (available && (bytes > *available || cache.Reserved > *available - bytes)) {
        throw EOutOfMemory();
    }
    cache.Reserved += bytes;
}

// Waits, asking progress, until the computation has finished or failed.
void WaitFor(std::unique_lock<std::mutex>& lock, TCache& cache,
             const std::shared_ptr<TBuild>& build, const ProgressFn& progress) {
    while (!build->Finished) {
        cache.Changed.wait_for(lock, kWaitPoll);
        if (progress && !build->Finished) {
            const std::uint64_t done = build->Done;
            const std::uint64_t total = build->Total;
            lock.unlock();
            progress(done, total); // may throw: the lock is not held then
            lock.lock();
        }
    }
}

} // namespace

std::shared_ptr<const TNodesWeights> GaussNodes(TQuadRule rule, std::int32_t n,
                                                const ProgressFn& progress,
                                                const TMemorySource& memory) {
    RequireNodes(rule, n);
    const TKey key{rule, n};
    TCache& cache = Cache();
    std::unique_lock<std::mutex> lock(cache.Mutex);
    for (;;) {
        if (std::shared_ptr<const TNodesWeights> found = FindLive(cache, key)) {
            Keep(cache, key, found);
            return found;
        }
        const auto building = cache.Building.find(key);
        if (building == cache.Building.end()) {
            break;
        }
        // Someone computes it: wait, then take it, or compute it ourselves if they stopped.
        WaitFor(lock, cache, std::shared_ptr<TBuild>(building->second), progress);
    }
    const std::uint64_t bytes = GaussRuleBytes(rule, n);
    Reserve(cache, bytes, memory);
    const auto build = std::make_shared<TBuild>();
    cache.Building.emplace(key, build);
    // Under the lock again: the reservation and the computation's entry go, and the waiting
    // callers are woken to look again.
    const auto finish = [&] {
        cache.Reserved -= bytes;
        cache.Building.erase(key);
        build->Finished = true;
        cache.Changed.notify_all();
    };
    lock.unlock();
    std::shared_ptr<const TNodesWeights> result;
    try {
        const ProgressFn report = [&](std::uint64_t done, std::uint64_t total) {
            {
                const std::lock_guard<std::mutex> guard(cache.Mutex);
                build->Done = done;
                build->Total = total;
            }
            if (progress) {
                progress(done, total);
            }
        };
        result.reset(new TNodesWeights(ComputeGaussRule(rule, n, report)), TRuleDelete());
    } catch (const std::bad_alloc&) {
        lock.lock();
        finish();
        throw EOutOfMemory(); // the program's own refusal, in the user's language
    } catch (...) {
        lock.lock();
        finish();
        throw;
    }
    lock.lock();
    cache.Live[key] = result;
    Keep(cache, key, result);
    finish();
    return result;
}

std::uint64_t GaussNodesKeptBytes() {
    TCache& cache = Cache();
    const std::lock_guard<std::mutex> lock(cache.Mutex);
    return cache.KeptBytes;
}
