#include "FamilySampler.h"

#include "LargeBlock.h"
#include "Math.h"
#include "SysUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

// The data array holds X and P_(k−1) of every point; one slot per point beside it carries
// P_(k−2). Member k computes a block into a buffer of its thread, leaving its inputs as they
// were, so that a faulting block can run again point by point; a clean block is then committed:
// the slot takes P_(k−1) from Y and Y takes P_k. 80-bit loads and stores are microcoded and set
// the speed: per point and member the sweep does three 80-bit loads and one 80-bit store, and
// the commit moves values as plain 16-byte copies.

struct FamilySampler::TPointState {
    long double Older; // P_(k−2) while member k is computed
};

namespace {
// Four slots fill a cache line: with the array on a line boundary (as every large block is), a
// split of the points between
// the threads at a multiple of four leaves no slot line, and no data line, to both.
constexpr std::size_t kPointsPerStateLine = 4;
} // namespace

void FamilySampler::TStateDelete::operator()(TPointState* state) const {
    FreeLargeBlock(state);
}

namespace {

constexpr std::size_t kMinFamilyBlock = 128;
constexpr std::size_t kMaxFamilyBlock = 2048;
// Progress units per point: about four recurrence steps of the one-thread algorithm.
constexpr std::uint64_t kFamilyUnitsPerPoint = 4;

// The block just computed on this thread, waiting for its commit.
thread_local long double tBlockValues[kMaxFamilyBlock];

void CopyValue(long double& to, const long double& from) {
    std::memcpy(&to, &from, sizeof(long double));
}

} // namespace

class FamilySampler::TMemberWork final : public TBlockWork {
  public:
    TMemberWork(FamilySampler& sampler, std::int32_t k) : m_sampler(sampler), m_k(k) {
        if (k >= 2 && sampler.m_family == TFamily::Legendre) {
            m_quotients = LegendreQuotients(k);
        }
    }

    void Run(std::size_t first, std::size_t last, TBlockPoll&) override {
        if (m_k == 1) {
            return; // P_1 = x: the commit copies it
        }
        if (m_sampler.m_family == TFamily::Legendre) {
            const long double q1 = m_quotients.Q1;
            const long double q2 = m_quotients.Q2;
            Sweep(first, last, [q1, q2](long double x, long double p1, long double p2) {
                return LegendreNext(x, q1, q2, p1, p2);
            });
        } else {
            Sweep(first, last, [](long double x, long double t1, long double t2) {
                return ChebyshevNext(2.0L * x, t1, t2);
            });
        }
    }

    void Commit(std::size_t first, std::size_t last) override {
        TGraphPoint* const points = m_sampler.m_data.Data();
        TPointState* const state = m_sampler.m_state.get();
        if (m_k == 1) {
            for (std::size_t i = first; i < last; ++i) {
                state[i].Older = 1.0L; // P_0
                CopyValue(points[i].Y, points[i].X);
            }
            return;
        }
        for (std::size_t i = first; i < last; ++i) {
            CopyValue(state[i].Older, points[i].Y);
            CopyValue(points[i].Y, tBlockValues[i - first]);
        }
        const std::lock_guard<std::mutex> lock(m_committedMutex);
        m_committed.emplace_back(first, last);
    }

    // The one-thread algorithm stops inside this point's evaluation: from it on, Y still holds
    // member k − 1, which committed blocks keep in their slots.
    void Abandon(std::size_t point) override {
        TGraphPoint* const points = m_sampler.m_data.Data();
        const TPointState* const state = m_sampler.m_state.get();
        const std::lock_guard<std::mutex> lock(m_committedMutex);
        for (const auto& [first, last] : m_committed) {
            for (std::size_t i = std::max(first, point); i < last; ++i) {
                CopyValue(points[i].Y, state[i].Older);
            }
        }
    }

  private:
    // Member k at points [first, last) by step(x, P_(k−1), P_(k−2)) into this thread's block
    // buffer, two points a round so that their independent chains overlap in the pipeline.
    template <typename Step>
    void Sweep(std::size_t first, std::size_t last, const Step& step) const {
        const TGraphPoint* const points = m_sampler.m_data.Data();
        const TPointState* const state = m_sampler.m_state.get();
        long double* const out = tBlockValues - first;
        std::size_t i = first;
        for (; i + 1 < last; i += 2) {
            const long double ra = step(points[i].X, points[i].Y, state[i].Older);
            const long double rb = step(points[i + 1].X, points[i + 1].Y, state[i + 1].Older);
            out[i] = ra;
            out[i + 1] = rb;
        }
        if (i < last) {
            out[i] = step(points[i].X, points[i].Y, state[i].Older);
        }
    }

    FamilySampler& m_sampler;
    std::int32_t m_k;
    TLegendreQuotients m_quotients;
    std::mutex m_committedMutex;
    std::vector<std::pair<std::size_t, std::size_t>> m_committed;
};

FamilySampler::FamilySampler(TFamily family, const TGraphArr& data, std::int32_t intervals,
                             const ProgressFn& progress)
    : m_family(family), m_data(data), m_points(data.Length()) {
    if (intervals < 1 || m_points != static_cast<std::size_t>(intervals) + 1) {
        throw std::invalid_argument("FamilySampler: the array must hold intervals + 1 points");
    }
    CheckAllocation(m_points, BytesPerPoint());
    try {
        // Left unwritten: member 1 fills every slot before any is read.
        void* const raw = AllocateLargeBlock(m_points * sizeof(TPointState));
        m_state.reset(static_cast<TPointState*>(raw));
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    // The abscissae are formed in one place, once; every member reads them.
    FillAbscissae(m_data, intervals, progress);
}

FamilySampler::~FamilySampler() = default;

std::size_t FamilySampler::BytesPerPoint() {
    return sizeof(TPointState);
}

void FamilySampler::SampleMember(std::int32_t k, const ProgressFn& progress) {
    if (k == 1) {
        m_next = 1;
    }
    if (k < 1 || k != m_next) {
        throw std::logic_error("FamilySampler: members are sampled in the order 1, 2, 3, ...");
    }
    m_next = 0;
    TMemberWork work(*this, k);
    const std::size_t blockSize = std::clamp(m_points / 8, kMinFamilyBlock, kMaxFamilyBlock);
    RunBlocks(
        work,
        TBlockPlan{m_points, blockSize, kFamilyUnitsPerPoint, &m_balance, kPointsPerStateLine},
        progress);
    m_next = k < std::numeric_limits<std::int32_t>::max() ? k + 1 : 0;
}
