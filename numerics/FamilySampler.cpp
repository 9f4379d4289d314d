#include "FamilySampler.h"

#include "LargeBlock.h"
#include "Math.h"
#include "SplitDouble.h"
#include "SysUtils.h"

#include <algorithm>
#include <cfenv>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// A pass over the points forms several members at once, each point's recurrence carried in
// registers from one member to the next, and stores them into a ring of member arrays beside the
// data; asking for a member then copies it into the data's Y. The 80-bit store is the bound
// (about 7 cycles, where a load takes under 2 and a multiply or an addition starts every cycle):
// a pass does one per member and point and no other 80-bit store, and the copies move plain 16
// bytes. Two points go through the members side by side, so that their independent chains
// overlap in the pipeline; a third would spill the eight x87 registers. Large grids share each
// pass and each copy between the threads; small ones stay on the calling thread (FormMembers).
//
// The ring holds Slots arrays of all points; member k lives in array k mod Slots. A pass forms
// members k … k + m − 1 from members k − 1 and k − 2, which the ring still holds (m ≤ Slots − 2),
// and changes nothing it reads, so that a faulting block can run again point by point.
//
// The ring costs Slots × 16 bytes a point. Where the machine cannot spare that twice over, or on
// grids beyond 2^21 points (where the arrays leave the cache and forming members ahead gains
// little), the sampler keeps to 16 bytes a point: one member a pass, in place. The data's Y then
// carries P_(k−1), a slot beside it P_(k−2); member k goes into a buffer of its thread, leaving
// its inputs as they were, so that a faulting block can run again point by point, and a clean
// block is committed: the slot takes P_(k−1) from Y and Y takes P_k.

namespace {

constexpr std::size_t kMinFamilyBlock = 128;
constexpr std::size_t kMaxFamilyBlock = 2048;
// Progress units per point and member: about four recurrence steps of the one-thread algorithm.
constexpr std::uint64_t kFamilyUnitsPerPoint = 4;
// Handing a member over to the data: one copy per point.
constexpr std::uint64_t kCopyUnitsPerPoint = 1;
// Four long doubles fill a cache line: with the arrays on a line boundary (as every large block
// is), a split of the points between the threads at a multiple of four leaves no line of a slot
// array to both.
constexpr std::size_t kPointsPerSlotLine = 4;

// Members a pass: sixteen while the ring stays within a core's second-level cache, eight on
// larger grids, where the ring comes from farther away (eight measured faster than two or four
// at 10^5 and 10^6 points).
constexpr std::size_t kSmallGrid = 8192;
constexpr std::size_t kHugeGrid = std::size_t{1} << 21;

std::int32_t MembersPerPass(std::size_t points) {
    return points <= kSmallGrid ? 16 : 8;
}

std::size_t RingSlots(std::size_t points) {
    return static_cast<std::size_t>(MembersPerPass(points)) + 2;
}

// The ring when the grid is not huge and the machine can give twice its size (or says nothing
// of its memory): the family's largest grid must not depend on it.
bool RingFits(std::size_t points, const TMemorySource& memory) {
    if (points > kHugeGrid) {
        return false;
    }
    const std::uint64_t twice = std::uint64_t{2} * points * RingSlots(points) * sizeof(long double);
    const std::optional<std::uint64_t> available = AvailableMemory(memory);
    return !available || twice <= *available;
}

std::size_t FamilyBlockSize(std::size_t points) {
    return std::clamp(points / 8, kMinFamilyBlock, kMaxFamilyBlock);
}

void CopyValue(long double& to, const long double& from) {
    std::memcpy(&to, &from, sizeof(long double));
}

// A member's two quotients, each split into two doubles (they lie in [½, 2), so the sum is the
// quotient exactly). Read so, with one add to join them, a pass measured 10–15 % faster than with
// the 80-bit loads beside its 80-bit stores.
struct TSplitQuotients {
    TSplitDouble Q1;
    TSplitDouble Q2;
};

TSplitQuotients SplitQuotients(const TLegendreQuotients& q) {
    return {SplitDouble(q.Q1), SplitDouble(q.Q2)};
}

// Passes k − 1 → k of the two recurrences, with what depends on k alone formed beforehand.
struct TLegendreSteps {
    const TSplitQuotients* Quotients; // of members k, k + 1, …
    long double operator()(std::size_t j, long double x, long double p1, long double p2) const {
        const TSplitQuotients& q = Quotients[j];
        return LegendreNext(x, JoinDouble(q.Q1.Hi, q.Q1.Lo), JoinDouble(q.Q2.Hi, q.Q2.Lo), p1, p2);
    }
};
struct TChebyshevSteps {
    long double operator()(std::size_t, long double x, long double t1, long double t2) const {
        return ChebyshevNext(2.0L * x, t1, t2);
    }
};

} // namespace

void FamilySampler::TStateDelete::operator()(long double* state) const {
    FreeLargeBlock(state);
}

// Members k … k + count − 1 into the ring.
class FamilySampler::TPassWork final : public TBlockWork {
  public:
    TPassWork(FamilySampler& sampler, std::int32_t k, std::int32_t count)
        : m_sampler(sampler), m_k(k), m_count(count), m_faults(static_cast<std::size_t>(count)) {
        if (sampler.m_family == TFamily::Legendre) {
            for (std::int32_t j = 0; j < count; ++j) {
                m_quotients.push_back(SplitQuotients(LegendreQuotients(std::int64_t{k} + j)));
            }
        }
        for (std::int32_t j = -2; j < count; ++j) {
            m_slots.push_back(sampler.Slot(k + j));
        }
    }

    void Run(std::size_t first, std::size_t last, TBlockPoll&) override {
        if (last - first == 1) {
            RunPoint(first);
        } else if (m_sampler.m_family == TFamily::Legendre) {
            Sweep(first, last, TLegendreSteps{m_quotients.data()});
        } else {
            Sweep(first, last, TChebyshevSteps{});
        }
    }

    // The first fault of each member of the pass, if any.
    const std::vector<std::optional<TDeferredFault>>& Faults() const { return m_faults; }

  private:
    // Member k − 2 + j is at slot j: the two before the pass, then the pass's own.
    long double* Slot(std::size_t j) const { return m_slots[j]; }

    template <typename Steps>
    void Sweep(std::size_t first, std::size_t last, const Steps& step) const {
        const TGraphPoint* const points = m_sampler.m_data.Data();
        const auto count = static_cast<std::size_t>(m_count);
        const long double* const older = Slot(0);
        const long double* const previous = Slot(1);
        std::size_t i = first;
        for (; i + 1 < last; i += 2) {
            const long double xa = points[i].X;
            const long double xb = points[i + 1].X;
            long double a1 = previous[i];
            long double a2 = older[i];
            long double b1 = previous[i + 1];
            long double b2 = older[i + 1];
            for (std::size_t j = 0; j < count; ++j) {
                const long double a = step(j, xa, a1, a2);
                const long double b = step(j, xb, b1, b2);
                long double* const out = Slot(j + 2);
                out[i] = a;
                out[i + 1] = b;
                a2 = a1;
                a1 = a;
                b2 = b1;
                b1 = b;
            }
        }
        if (i < last) {
            const long double x = points[i].X;
            long double p1 = previous[i];
            long double p2 = older[i];
            for (std::size_t j = 0; j < count; ++j) {
                const long double p = step(j, x, p1, p2);
                Slot(j + 2)[i] = p;
                p2 = p1;
                p1 = p;
            }
        }
    }

    // One point with the fault flags looked at after every member: each member's first fault is
    // kept for the call that asks for it, and the runner sees none.
    void RunPoint(std::size_t i) {
        const long double x = m_sampler.m_data.Data()[i].X;
        long double p1 = Slot(1)[i];
        long double p2 = Slot(0)[i];
        const bool legendre = m_sampler.m_family == TFamily::Legendre;
        for (std::size_t j = 0; j < static_cast<std::size_t>(m_count); ++j) {
            const long double p = legendre ? TLegendreSteps{m_quotients.data()}(j, x, p1, p2)
                                           : TChebyshevSteps{}(j, x, p1, p2);
            Slot(j + 2)[i] = p;
            p2 = p1;
            p1 = p;
            const int flags = std::fetestexcept(kMathFaultFlags);
            if (flags != 0) {
                std::feclearexcept(kMathFaultFlags);
                const std::lock_guard<std::mutex> lock(m_faultsMutex);
                std::optional<TDeferredFault>& fault = m_faults[j];
                if (!fault || i < fault->Point) {
                    fault = TDeferredFault{i, flags};
                }
            }
        }
    }

    FamilySampler& m_sampler;
    std::int32_t m_k;
    std::int32_t m_count;
    std::vector<TSplitQuotients> m_quotients;
    std::vector<long double*> m_slots;
    std::mutex m_faultsMutex;
    std::vector<std::optional<TDeferredFault>> m_faults;
};

// Member k from its ring array into the data's Y.
class FamilySampler::TCopyWork final : public TBlockWork {
  public:
    TCopyWork(FamilySampler& sampler, std::int32_t k, const TCommitHook& committed)
        : m_sampler(sampler), m_from(sampler.Slot(k)), m_committed(committed) {}

    void Run(std::size_t, std::size_t, TBlockPoll&) override {}

    void Commit(std::size_t first, std::size_t last, std::size_t) override {
        TGraphPoint* const points = m_sampler.m_data.Data();
        for (std::size_t i = first; i < last; ++i) {
            CopyValue(points[i].Y, m_from[i]);
        }
        if (m_committed) {
            m_committed(first, last);
        }
    }

  private:
    FamilySampler& m_sampler;
    const long double* m_from;
    const TCommitHook& m_committed;
};

// Member k in place: P_(k−1) in Y, P_(k−2) in the slot of the ring's one array.
class FamilySampler::TInPlaceWork final : public TBlockWork {
  public:
    TInPlaceWork(FamilySampler& sampler, std::int32_t k, const TCommitHook& committed)
        : m_sampler(sampler), m_k(k), m_committed(committed) {
        if (k >= 2 && sampler.m_family == TFamily::Legendre) {
            m_quotients = SplitQuotients(LegendreQuotients(k));
        }
    }

    void Run(std::size_t first, std::size_t last, TBlockPoll& poll) override {
        if (m_k == 1) {
            return; // P_1 = x: the commit copies it
        }
        long double* const out = m_sampler.BlockValues(poll.Slot());
        if (m_sampler.m_family == TFamily::Legendre) {
            Sweep(first, last, out, TLegendreSteps{&m_quotients});
        } else {
            Sweep(first, last, out, TChebyshevSteps{});
        }
    }

    void Commit(std::size_t first, std::size_t last, std::size_t slot) override {
        TGraphPoint* const points = m_sampler.m_data.Data();
        long double* const older = m_sampler.m_ring.get();
        const long double* const values = m_sampler.BlockValues(slot);
        if (m_k == 1) {
            for (std::size_t i = first; i < last; ++i) {
                older[i] = 1.0L; // P_0
                CopyValue(points[i].Y, points[i].X);
            }
        } else {
            for (std::size_t i = first; i < last; ++i) {
                CopyValue(older[i], points[i].Y);
                CopyValue(points[i].Y, values[i - first]);
            }
            const std::lock_guard<std::mutex> lock(m_committedMutex);
            m_committedBlocks.emplace_back(first, last);
        }
        if (m_committed) {
            m_committed(first, last);
        }
    }

    // The one-thread algorithm stops inside this point's evaluation: from it on, Y still holds
    // member k − 1, which committed blocks keep in their slots.
    void Abandon(std::size_t point) override {
        TGraphPoint* const points = m_sampler.m_data.Data();
        const long double* const older = m_sampler.m_ring.get();
        const std::lock_guard<std::mutex> lock(m_committedMutex);
        for (const auto& [first, last] : m_committedBlocks) {
            for (std::size_t i = std::max(first, point); i < last; ++i) {
                CopyValue(points[i].Y, older[i]);
            }
        }
    }

  private:
    // Member k at points [first, last) by step(0, x, P_(k−1), P_(k−2)) into out[0 …], the block
    // buffer of the slot, two points a round so that their independent chains overlap in the
    // pipeline.
    template <typename Steps>
    void Sweep(std::size_t first, std::size_t last, long double* out, const Steps& step) const {
        const TGraphPoint* const points = m_sampler.m_data.Data();
        const long double* const older = m_sampler.m_ring.get();
        std::size_t i = first;
        for (; i + 1 < last; i += 2) {
            const long double ra = step(0, points[i].X, points[i].Y, older[i]);
            const long double rb = step(0, points[i + 1].X, points[i + 1].Y, older[i + 1]);
            out[i - first] = ra;
            out[i + 1 - first] = rb;
        }
        if (i < last) {
            out[i - first] = step(0, points[i].X, points[i].Y, older[i]);
        }
    }

    FamilySampler& m_sampler;
    std::int32_t m_k;
    const TCommitHook& m_committed;
    TSplitQuotients m_quotients{};
    std::mutex m_committedMutex;
    std::vector<std::pair<std::size_t, std::size_t>> m_committedBlocks;
};

FamilySampler::FamilySampler(TFamily family, const TGraphArr& data, std::int32_t intervals,
                             const ProgressFn& progress, const TMemorySource& memory)
    : m_family(family), m_data(data), m_points(data.Length()) {
    if (intervals < 1 || m_points != static_cast<std::size_t>(intervals) + 1) {
        throw std::invalid_argument("FamilySampler: the array must hold intervals + 1 points");
    }
    // Left unwritten: member 1 fills the arrays that member 2 reads, and every pass the arrays
    // it forms before any is read.
    if (RingFits(m_points, memory)) {
        try {
            void* const raw =
                AllocateLargeBlock(m_points * RingSlots(m_points) * sizeof(long double));
            m_ring.reset(static_cast<long double*>(raw));
            m_slots = RingSlots(m_points);
        } catch (const std::bad_alloc&) {
            // In place, below.
        }
    }
    if (!m_ring) {
        CheckAllocation(m_points, BytesPerPoint(), memory);
        try {
            m_ring.reset(static_cast<long double*>(AllocateLargeBlock(m_points * BytesPerPoint())));
            m_blockValues.resize(kBlockSlots * kMaxFamilyBlock);
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory();
        }
    }
    // The abscissae are formed in one place, once; every member reads them.
    FillAbscissae(m_data, intervals, progress);
}

FamilySampler::~FamilySampler() = default;

std::size_t FamilySampler::BytesPerPoint() {
    return sizeof(long double);
}

bool FamilySampler::CallingThreadOnly() const {
    return m_slots != 0 && m_points <= kSmallGrid;
}

long double* FamilySampler::BlockValues(std::size_t slot) {
    return m_blockValues.data() + slot * kMaxFamilyBlock;
}

long double* FamilySampler::Slot(std::int64_t member) const {
    const auto slot = static_cast<std::size_t>(member % static_cast<std::int64_t>(m_slots));
    return m_ring.get() + slot * m_points;
}

void FamilySampler::SampleMember(std::int32_t k, const ProgressFn& progress,
                                 const TCommitHook& committed) {
    if (k == 1) {
        m_next = 1;
    }
    if (k < 1 || k != m_next) {
        throw std::logic_error("FamilySampler: members are sampled in the order 1, 2, 3, ...");
    }
    m_next = 0;
    if (m_slots == 0) {
        TInPlaceWork work(*this, k, committed);
        RunBlocks(work,
                  TBlockPlan{m_points, FamilyBlockSize(m_points), kFamilyUnitsPerPoint, &m_balance,
                             kPointsPerSlotLine},
                  progress);
        m_next = k < std::numeric_limits<std::int32_t>::max() ? k + 1 : 0;
        return;
    }
    if (k == 1) {
        // P_0 = 1 and P_1 = x, in the ring for member 2 to read.
        long double* const zero = Slot(0);
        long double* const one = Slot(1);
        const TGraphPoint* const points = m_data.Data();
        for (std::size_t i = 0; i < m_points; ++i) {
            zero[i] = 1.0L;
            CopyValue(one[i], points[i].X);
        }
        m_formed = 1;
        m_faults.clear();
    } else if (k > m_formed) {
        FormMembers(k, progress);
    }
    const std::optional<TDeferredFault> fault =
        m_faults.empty() ? std::nullopt : m_faults[static_cast<std::size_t>(k - m_firstFormed)];
    // Up to the first fault, if the member faulted; it and its followers keep member k − 1.
    const std::size_t points = fault ? fault->Point : m_points;
    if (points > 0) {
        TCopyWork work(*this, k, committed);
        // Two points fill a cache line of the data.
        RunBlocks(
            work,
            TBlockPlan{points, FamilyBlockSize(m_points), kCopyUnitsPerPoint, &m_copyBalance, 2},
            progress);
    }
    if (fault) {
        ClearMathFlags();
        std::feraiseexcept(fault->Flags);
        CheckMathFlags();
    }
    m_next = k < std::numeric_limits<std::int32_t>::max() ? k + 1 : 0;
}

void FamilySampler::FormMembers(std::int32_t k, const ProgressFn& progress) {
    std::int32_t count = MembersPerPass(m_points);
    if (m_last >= k) {
        count = std::min(count, m_last - k + 1);
    }
    count = std::min(count, std::numeric_limits<std::int32_t>::max() - k + 1);
    m_formed = 0;
    m_faults.clear();
    TPassWork work(*this, k, count);
    // On a small grid the calling thread copies
    // each member soon after the pass, a few microseconds' work: the helper's share of the ring
    // would cross between the cores for every member (measured: 513 points, 2000 members, 4.2 ns
    // per point and member alone, 7.5 ns with the helper).
    TBlockPlan plan{m_points, FamilyBlockSize(m_points),
                    kFamilyUnitsPerPoint * static_cast<std::uint64_t>(count), &m_balance,
                    kPointsPerSlotLine};
    plan.CallerOnly = CallingThreadOnly();
    RunBlocks(work, plan, progress);
    m_firstFormed = k;
    m_formed = k + count - 1;
    m_faults = work.Faults();
}
