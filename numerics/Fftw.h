// FFTW's long-double real transforms (libfftw3l) as the numerics use them: arrays from its
// allocator and plans made without measuring, under one lock, since FFTW's planner is not
// thread-safe (executing a plan is). Every user of FFTW in the program goes through here, so
// that two windows computing at once never plan at the same time.
#pragma once

#include <fftw3.h>

#include <cstddef>

// An array from FFTW's allocator (aligned for its transforms); std::bad_alloc when refused.
class TFftwArray {
  public:
    explicit TFftwArray(std::size_t length);
    ~TFftwArray();
    TFftwArray(const TFftwArray&) = delete;
    TFftwArray& operator=(const TFftwArray&) = delete;
    long double* Data() const { return m_data; }

  private:
    long double* m_data;
};

// The real-to-real transform of the kind (FFTW_R2HC, FFTW_REDFT10, …) and length from in to
// out, planned with FFTW_ESTIMATE; std::bad_alloc when FFTW cannot plan it.
class TFftwPlan {
  public:
    TFftwPlan(std::size_t length, long double* in, long double* out, fftw_r2r_kind kind);
    ~TFftwPlan();
    TFftwPlan(const TFftwPlan&) = delete;
    TFftwPlan& operator=(const TFftwPlan&) = delete;
    void Execute() const { fftwl_execute(m_plan); }

  private:
    fftwl_plan m_plan = nullptr;
};
