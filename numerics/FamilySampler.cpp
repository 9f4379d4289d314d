#include "FamilySampler.h"

#include "Math.h"
#include "SysUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

// Every point carries P_(k−1) and P_(k−2) from member to member in two slots that take turns:
// member k reads the slot of parity k − 1 and overwrites the slot of parity k, which held
// P_(k−2). It also keeps its abscissa, formed once by the repeated addition, so that a block can
// start anywhere and X goes into the data as a plain copy. A block first writes X and Y into the
// data, and only once its flags are known to be clean copies Y into the state: a faulting block
// still has its inputs and can run again point by point. 80-bit loads and stores are microcoded
// and cost several cycles each, and they set the speed: per point and member the loop does two
// 80-bit loads and one 80-bit store, and moves everything else as plain 16-byte copies.

struct FamilySampler::TPointState {
    long double P[2];
    long double X;
};

namespace {
// Four records fill three cache lines exactly: with the array on a line boundary, a split of the
// points between the threads at a multiple of four leaves no state line to both.
constexpr std::size_t kStateAlignment = 64;
constexpr std::size_t kPointsPerStateLines = 4;
} // namespace

void FamilySampler::TStateDelete::operator()(TPointState* state) const {
    ::operator delete[](state, std::align_val_t{kStateAlignment});
}

namespace {

constexpr std::size_t kMinFamilyBlock = 128;
constexpr std::size_t kMaxFamilyBlock = 2048;
// Progress units per point: about four recurrence steps of the one-thread algorithm.
constexpr std::uint64_t kFamilyUnitsPerPoint = 4;

void CopyValue(long double& to, const long double& from) {
    std::memcpy(&to, &from, sizeof(long double));
}

} // namespace

class FamilySampler::TMemberWork final : public TBlockWork {
  public:
    TMemberWork(FamilySampler& sampler, std::int32_t k)
        : m_sampler(sampler), m_k(k), m_older(static_cast<std::size_t>(k & 1)),
          m_newer(m_older ^ 1U) {
        if (k >= 2 && sampler.m_family == TFamily::Legendre) {
            m_quotients = LegendreQuotients(k);
        }
    }

    void Run(std::size_t first, std::size_t last, TBlockPoll&) override {
        TGraphPoint* const points = m_sampler.m_data.Data();
        const TPointState* const state = m_sampler.m_state.get();
        if (m_k == 1) {
            for (std::size_t i = first; i < last; ++i) {
                CopyValue(points[i].X, state[i].X);
                CopyValue(points[i].Y, state[i].X);
            }
            return;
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
        const TGraphPoint* const points = m_sampler.m_data.Data();
        TPointState* const state = m_sampler.m_state.get();
        if (m_k == 1) {
            for (std::size_t i = first; i < last; ++i) {
                state[i].P[0] = 1.0L;
                CopyValue(state[i].P[1], state[i].X);
            }
            return;
        }
        for (std::size_t i = first; i < last; ++i) {
            CopyValue(state[i].P[m_older], points[i].Y);
        }
    }

    // The one-thread algorithm stops inside this point's evaluation: from it on, Y still holds
    // member k − 1.
    void Abandon(std::size_t point) override {
        TGraphPoint* const points = m_sampler.m_data.Data();
        const TPointState* const state = m_sampler.m_state.get();
        for (std::size_t i = point; i < m_sampler.m_points; ++i) {
            CopyValue(points[i].Y, state[i].P[m_newer]);
        }
    }

  private:
    // Member k at points [first, last) by step(x, P_(k−1), P_(k−2)), two points a round so that
    // their independent chains overlap in the pipeline. x restarts from a stored abscissa and
    // runs through the same sums that formed the abscissae.
    template <typename Step>
    void Sweep(std::size_t first, std::size_t last, const Step& step) const {
        TGraphPoint* const points = m_sampler.m_data.Data();
        const TPointState* const state = m_sampler.m_state.get();
        const long double h = m_sampler.m_h;
        const std::size_t newer = m_newer;
        const std::size_t older = m_older;
        long double x = state[first].X;
        std::size_t i = first;
        for (; i + 1 < last; i += 2) {
            const long double xb = x + h;
            const long double ra = step(x, state[i].P[newer], state[i].P[older]);
            const long double rb = step(xb, state[i + 1].P[newer], state[i + 1].P[older]);
            CopyValue(points[i].X, state[i].X);
            CopyValue(points[i + 1].X, state[i + 1].X);
            points[i].Y = ra;
            points[i + 1].Y = rb;
            x = xb + h;
        }
        if (i < last) {
            points[i].Y = step(x, state[i].P[newer], state[i].P[older]);
            CopyValue(points[i].X, state[i].X);
        }
    }

    FamilySampler& m_sampler;
    std::int32_t m_k;
    std::size_t m_older;
    std::size_t m_newer;
    TLegendreQuotients m_quotients;
};

FamilySampler::FamilySampler(TFamily family, const TGraphArr& data, std::int32_t intervals)
    : m_family(family), m_data(data), m_points(data.Length()), m_h(0) {
    if (intervals < 1 || m_points != static_cast<std::size_t>(intervals) + 1) {
        throw std::invalid_argument("FamilySampler: the array must hold intervals + 1 points");
    }
    m_h = 2.0L / static_cast<long double>(intervals);
    CheckAllocation(m_points, BytesPerPoint());
    try {
        void* const raw =
            ::operator new[](m_points * sizeof(TPointState), std::align_val_t{kStateAlignment});
        auto* const state = static_cast<TPointState*>(raw);
        std::uninitialized_value_construct_n(state, m_points);
        m_state.reset(state);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    // The abscissae are formed in one place; member 1 writes these same values again.
    FillAbscissae(m_data, intervals);
    const TGraphPoint* const points = m_data.Data();
    for (std::size_t i = 0; i < m_points; ++i) {
        m_state[i].X = points[i].X;
    }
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
        TBlockPlan{m_points, blockSize, kFamilyUnitsPerPoint, &m_balance, kPointsPerStateLines},
        progress);
    m_next = k < std::numeric_limits<std::int32_t>::max() ? k + 1 : 0;
}
