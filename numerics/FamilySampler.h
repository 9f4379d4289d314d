// The family plot's sampler: the members 1, 2, 3, … of a polynomial family on the uniform grid.
#pragma once

#include "BlockRunner.h"
#include "GraphArr.h"
#include "Memory.h"
#include "Polynomials.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Samples the members 1, 2, 3, … of a family into one array, member after member, carrying the
// recurrence from one member to the next: member k costs one step per point instead of k − 1.
// Where the machine can spare the memory, members are formed several a pass over the points into
// arrays beside the data, and copied into the data as they are asked for; otherwise one at a
// time, in place. Every sample equals bit for bit LegendreP(k, X_i) or
// ChebyshevT(k, X_i). Grids of more than 8192 points are shared between the calling thread and
// a helper thread; smaller ones are done faster on the calling thread alone.
class FamilySampler {
  public:
    // data holds intervals + 1 points (intervals ≥ 1; std::invalid_argument otherwise); the
    // sampler writes into the storage that data shares now, and needs none of its values: it
    // writes the abscissae at once (reporting progress in points), and member 1 every Y.
    // Allocates at least BytesPerPoint() bytes per point for the carried recurrence, refusing
    // with EOutOfMemory only what the machine cannot give; more where memory asks (the test's
    // own source; the system's by default) spare it.
    FamilySampler(TFamily family, const TGraphArr& data, std::int32_t intervals,
                  const ProgressFn& progress = {}, const TMemorySource& memory = SystemMemory());
    ~FamilySampler();
    FamilySampler(const FamilySampler&) = delete;
    FamilySampler& operator=(const FamilySampler&) = delete;

    // Called on either thread once points [first, last) of the data hold member k, before the
    // call that samples it returns; blocks come in no fixed order, none twice. A member that
    // raises an error may have been seen in part.
    using TCommitHook = std::function<void(std::size_t first, std::size_t last)>;

    // Sets Y of every point to member k, F(k, X); X keeps the abscissae formed by repeated
    // addition from −1. Call with k = 1, 2, 3, … in turn; k = 1 starts afresh, any
    // other order raises std::logic_error. Y must keep what the sampler wrote between the calls. A
    // floating-point fault raises the EMathError of the first faulting point, which and whose
    // followers keep their member k − 1 values, as the one-thread algorithm would leave them. After
    // an error or a throwing progress callback, only k = 1 is accepted.
    void SampleMember(std::int32_t k, const ProgressFn& progress = {},
                      const TCommitHook& committed = {});

    // The last member that will be asked for: a pass then forms no member beyond it. Without
    // it, the last pass may form members that are never asked for.
    void SetLastMember(std::int32_t last) { m_last = last; }

    // Whether every member is formed on the calling thread alone (small grids).
    bool CallingThreadOnly() const;

    // The least working memory per point, besides the data array: what the family's largest
    // grid depends on.
    static std::size_t BytesPerPoint();

  private:
    friend class TFamilySamplerPeer; // the tests plant values in the members formed ahead
    class TPassWork;
    class TCopyWork;
    class TInPlaceWork;
    // A member's first fault in a pass, raised when that member is asked for.
    struct TDeferredFault {
        std::size_t Point = 0;
        int Flags = 0;
    };
    // Frees the ring, which is allocated on a cache-line boundary.
    struct TStateDelete {
        void operator()(long double* state) const;
    };

    // The ring array that holds the member (ring mode only).
    long double* Slot(std::int64_t member) const;
    // The block a runner slot has just formed in place, waiting for its commit (in place only).
    long double* BlockValues(std::size_t slot);
    // Forms members k, k + 1, … in one pass.
    void FormMembers(std::int32_t k, const ProgressFn& progress);

    TFamily m_family;
    TGraphArr m_data;
    std::size_t m_points;
    std::size_t m_slots = 0; // 0: one member at a time, in place, the ring one slot array
    std::unique_ptr<long double[], TStateDelete> m_ring;
    std::vector<long double> m_blockValues; // kBlockSlots buffers of a block each (in place only)
    TBlockBalance m_balance;
    TBlockBalance m_copyBalance;
    // The member that SampleMember accepts next; 0 after a failure.
    std::int32_t m_next = 1;
    std::int32_t m_last = 0; // 0: not known
    // The members of the last pass, m_firstFormed … m_formed, and their first faults.
    std::int32_t m_firstFormed = 0;
    std::int32_t m_formed = 0;
    std::vector<std::optional<TDeferredFault>> m_faults;
};
