// Sampled functions: points (X, Y) in extended precision, held by shared reference.
#pragma once

#include "LargeBlock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

struct TGraphPoint {
    long double X = 0;
    long double Y = 0;
};

// A shared handle to a dynamic array of points. Copying the handle shares the storage, so a
// write through one holder is seen by all. Length 0 is the absent array. SetLength(n) gives this
// holder an array of its own of n points (the first min(old, n) kept, new points zero);
// SetLength(0) releases only this holder's reference.
class TGraphArr {
  public:
    TGraphArr() = default;
    explicit TGraphArr(std::size_t length) { SetLength(length); }

    std::size_t Length() const { return m_length; }
    bool Empty() const { return m_length == 0; }
    // Index of the last point; -1 for the absent array.
    long long High() const { return static_cast<long long>(m_length) - 1; }

    TGraphPoint& operator[](std::size_t i) const { return m_points.get()[i]; }
    TGraphPoint* Data() const { return m_points.get(); }

    void SetLength(std::size_t length) {
        if (length == 0) {
            m_points.reset();
            m_length = 0;
            return;
        }
        std::shared_ptr<TGraphPoint[]> fresh(new TGraphPoint[length]());
        std::copy_n(m_points.get(), std::min(length, m_length), fresh.get());
        m_points = std::move(fresh);
        m_length = length;
    }

    // Gives this holder an array of its own of n points with unspecified values, for a caller
    // that writes every point before it reads one: a large array is then neither zero-filled nor
    // touched here, and its pages are first touched where the caller fills them.
    void SetLengthForOverwrite(std::size_t length) {
        if (length == 0) {
            SetLength(0);
            return;
        }
        // TGraphPoint is an implicit-lifetime aggregate: the storage holds its points at once.
        if (length > SIZE_MAX / sizeof(TGraphPoint)) {
            throw std::bad_alloc();
        }
        auto* const raw =
            static_cast<TGraphPoint*>(AllocateLargeBlock(length * sizeof(TGraphPoint)));
        m_points = std::shared_ptr<TGraphPoint[]>(raw, [](TGraphPoint* p) { FreeLargeBlock(p); });
        m_length = length;
    }

    // True when both handles share one storage.
    bool SharesWith(const TGraphArr& other) const { return m_points == other.m_points; }

  private:
    std::shared_ptr<TGraphPoint[]> m_points;
    std::size_t m_length = 0;
};
