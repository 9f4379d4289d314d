// Comparisons of extended values for the numerics tests: exact (all 80 bits) where a result is
// defined bit for bit by its order of operations, within a number of ulps elsewhere.
#pragma once

#include "BlockRunner.h"
#include "GraphArr.h"
#include "Orthogonality.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace numerics_test {

// 21 significant digits and the hexadecimal form: enough to tell any two extended values apart.
inline std::string Show(long double value) {
    char text[96];
    std::snprintf(text, sizeof text, "%.21Lg (%La)", value, value);
    return text;
}

// The 80 bits of both values are the same.
inline ::testing::AssertionResult SameBits(long double actual, long double expected) {
    if (std::memcmp(&actual, &expected, 10) == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "actual " << Show(actual) << "\n  expected " << Show(expected);
}

// The unit in the last place of an extended value of the magnitude of x (x ≠ 0).
inline long double Ulp(long double x) {
    return std::ldexp(1.0L, std::ilogb(x) - 63);
}

// |actual − expected| ≤ ulps units in the last place of max(|expected|, 1): relative for large
// values, absolute near zero, where a relative error means nothing.
inline ::testing::AssertionResult WithinUlps(long double actual, long double expected,
                                             long double ulps) {
    const long double scale = std::fmax(std::fabs(expected), 1.0L);
    const long double error = std::fabs(actual - expected) / Ulp(scale);
    if (error <= ulps) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "actual " << Show(actual) << "\n  expected " << Show(expected) << "\n  off by "
           << Show(error) << " ulps, allowed " << Show(ulps);
}

// For test traces.
inline std::string SeriesName(TSeries series) {
    switch (series) {
    case TSeries::Sine:
        return "sine";
    case TSeries::Cosine:
        return "cosine";
    case TSeries::Legendre:
        return "Legendre";
    case TSeries::Chebyshev:
        return "Chebyshev";
    case TSeries::SquareWave:
        break;
    }
    return "square wave";
}

// A progress callback that checks the reports go forward and cancels (EAbort) at the third.
class CancelOnThirdReport {
  public:
    ProgressFn Callback() {
        return [this](std::uint64_t done, std::uint64_t total) {
            EXPECT_LE(done, total);
            EXPECT_GE(done, m_lastDone);
            m_lastDone = done;
            if (++Reports == 3) {
                throw EAbort();
            }
        };
    }
    int Reports = 0;

  private:
    std::uint64_t m_lastDone = 0;
};

} // namespace numerics_test
