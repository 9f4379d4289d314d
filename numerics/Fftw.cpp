/*
 * Ties FFTW arrays and plans to object lifetimes: constructors acquire or throw, destructors
 * release, and a plan's arrays must outlive its executions.
 */
#include "Fftw.h"

#include <mutex>
#include <new>

namespace {

std::mutex& FftwPlannerMutex() {
    // Initialised on first call, which C++ makes thread-safe.
    static std::mutex mutex;
    return mutex;
}

} // namespace

TFftwArray::TFftwArray(std::size_t length)
    : m_data(static_cast<long double*>(fftwl_malloc(sizeof(long double) * length))) {
    if (m_data == nullptr) {
        throw std::bad_alloc();
    }
}

TFftwArray::~TFftwArray() {
    fftwl_free(m_data);
}

TFftwPlan::TFftwPlan(std::size_t length, long double* in, long double* out, fftw_r2r_kind kind) {
    const std::lock_guard<std::mutex> lock(FftwPlannerMutex());
    m_plan = fftwl_plan_r2r_1d(static_cast<int>(length), in, out, kind, FFTW_ESTIMATE);
    if (m_plan == nullptr) {
        throw std::bad_alloc();
    }
}

TFftwPlan::~TFftwPlan() {
    // Destroying a plan also touches the planner's shared state, hence the same lock.
    const std::lock_guard<std::mutex> lock(FftwPlannerMutex());
    fftwl_destroy_plan(m_plan);
}
