// The family plot's sampler: the members 1, 2, 3, … of a polynomial family on the uniform grid.
#pragma once

#include "BlockRunner.h"
#include "GraphArr.h"
#include "Polynomials.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Samples the members 1, 2, 3, … of a family into one array, member after member, carrying the
// recurrence from one member to the next: member k costs one pass per point instead of k − 1.
// Every sample equals bit for bit LegendreP(k, X_i) or ChebyshevT(k, X_i). Grids of 4096
// points or more are shared between the calling thread and a helper thread; smaller ones are
// done as fast on the calling thread alone.
class FamilySampler {
  public:
    // data holds intervals + 1 points (intervals ≥ 1; std::invalid_argument otherwise); the
    // sampler writes into the storage that data shares now, and needs none of its values: it
    // writes the abscissae at once (reporting progress in points), and member 1 every Y.
    // Allocates BytesPerPoint() bytes per point for the carried recurrence, refusing with
    // EOutOfMemory what the machine cannot give.
    FamilySampler(TFamily family, const TGraphArr& data, std::int32_t intervals,
                  const ProgressFn& progress = {});
    ~FamilySampler();
    FamilySampler(const FamilySampler&) = delete;
    FamilySampler& operator=(const FamilySampler&) = delete;

    // Sets Y of every point to member k, F(k, X); X keeps the abscissae formed by repeated
    // addition from −1. Call with k = 1, 2, 3, … in turn; k = 1 starts afresh, any
    // other order raises std::logic_error. A floating-point fault raises the EMathError of the
    // first faulting point, which and whose followers keep their member k − 1 values, as the
    // one-thread algorithm would leave them. After an error or a throwing progress callback, only
    // k = 1 is accepted.
    void SampleMember(std::int32_t k, const ProgressFn& progress = {});

    // Bytes of working memory per point, besides the data array.
    static std::size_t BytesPerPoint();

  private:
    struct TPointState;
    class TMemberWork;
    // Frees the state, which is allocated on a cache-line boundary.
    struct TStateDelete {
        void operator()(TPointState* state) const;
    };

    TFamily m_family;
    TGraphArr m_data;
    std::size_t m_points;
    std::unique_ptr<TPointState[], TStateDelete> m_state;
    TBlockBalance m_balance;
    // The member that SampleMember accepts next; 0 after a failure.
    std::int32_t m_next = 1;
};
