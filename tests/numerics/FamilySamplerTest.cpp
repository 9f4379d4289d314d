#include "FamilySampler.h"
#include "NumericsTestSupport.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using numerics_test::SameBits;

namespace {

long double Member(TFamily family, std::int32_t k, long double x) {
    return family == TFamily::Legendre ? LegendreP(k, x) : ChebyshevT(k, x);
}

// Every point of member k: X is the grid's abscissa, Y the evaluator's value there, bit for bit.
::testing::AssertionResult HoldsMember(const TGraphArr& data, const TGraphArr& grid, TFamily family,
                                       std::int32_t k) {
    for (std::size_t i = 0; i < data.Length(); ++i) {
        if (!SameBits(data[i].X, grid[i].X)) {
            return ::testing::AssertionFailure() << "member " << k << ", X of point " << i << ": "
                                                 << SameBits(data[i].X, grid[i].X).message();
        }
        const long double expected = Member(family, k, grid[i].X);
        if (!SameBits(data[i].Y, expected)) {
            return ::testing::AssertionFailure() << "member " << k << ", Y of point " << i << ": "
                                                 << SameBits(data[i].Y, expected).message();
        }
    }
    return ::testing::AssertionSuccess();
}

struct TFamilyCase {
    const char* name;
    TFamily family;
    std::int32_t intervals;
    std::int32_t maxIndex;
};

const TFamilyCase kFamilyCases[] = {
    {"Legendre, one interval", TFamily::Legendre, 1, 6},
    {"Legendre, 33 points", TFamily::Legendre, 32, 40},
    {"Chebyshev, 34 points", TFamily::Chebyshev, 33, 40},
    {"Chebyshev, 101 points, inexact step", TFamily::Chebyshev, 100, 40},
    {"Legendre, 513 points", TFamily::Legendre, 512, 60},
    {"Chebyshev, 2001 points", TFamily::Chebyshev, 2000, 60},
    {"Legendre, 4999 points, both threads, several blocks each", TFamily::Legendre, 4998, 12},
    {"Chebyshev, 10001 points", TFamily::Chebyshev, 10000, 6},
};

TEST(FamilySampler, EveryMemberEqualsTheEvaluatorBitForBit) {
    for (const TFamilyCase& c : kFamilyCases) {
        SCOPED_TRACE(c.name);
        const std::size_t points = static_cast<std::size_t>(c.intervals) + 1;
        TGraphArr grid(points);
        FillAbscissae(grid, c.intervals);
        TGraphArr data(points);
        FamilySampler sampler(c.family, data, c.intervals);
        for (std::int32_t k = 1; k <= c.maxIndex; ++k) {
            sampler.SampleMember(k);
            ASSERT_TRUE(HoldsMember(data, grid, c.family, k));
        }
    }
}

TEST(FamilySampler, MembersComeInOrderAndOneStartsAfresh) {
    TGraphArr grid(65);
    FillAbscissae(grid, 64);
    TGraphArr data(65);
    FamilySampler sampler(TFamily::Legendre, data, 64);
    EXPECT_THROW(sampler.SampleMember(2), std::logic_error);
    sampler.SampleMember(1);
    sampler.SampleMember(2);
    EXPECT_THROW(sampler.SampleMember(4), std::logic_error);
    EXPECT_THROW(sampler.SampleMember(2), std::logic_error);
    EXPECT_THROW(sampler.SampleMember(0), std::logic_error);
    for (std::int32_t k = 1; k <= 3; ++k) {
        sampler.SampleMember(k);
        EXPECT_TRUE(HoldsMember(data, grid, TFamily::Legendre, k));
    }
}

TEST(FamilySampler, RefusesAnArrayThatDoesNotFitTheGrid) {
    TGraphArr data(10);
    EXPECT_THROW(FamilySampler(TFamily::Chebyshev, data, 32), std::invalid_argument);
    TGraphArr one(1);
    EXPECT_THROW(FamilySampler(TFamily::Chebyshev, one, 0), std::invalid_argument);
    TGraphArr none;
    EXPECT_THROW(FamilySampler(TFamily::Legendre, none, 0), std::invalid_argument);
}

TEST(FamilySampler, CancelStopsTheMemberAndOnlyAFreshStartGoesOn) {
    // Long enough for progress reports within one member.
    const std::int32_t intervals = 1 << 20;
    const std::size_t points = static_cast<std::size_t>(intervals) + 1;
    TGraphArr data(points);
    FamilySampler sampler(TFamily::Chebyshev, data, intervals);
    sampler.SampleMember(1);
    int reports = 0;
    const ProgressFn cancel = [&](std::uint64_t done, std::uint64_t total) {
        ++reports;
        EXPECT_LE(done, total);
        throw EAbort();
    };
    EXPECT_THROW(sampler.SampleMember(2, cancel), EAbort);
    EXPECT_EQ(reports, 1);
    EXPECT_THROW(sampler.SampleMember(3), std::logic_error);

    sampler.SampleMember(1);
    sampler.SampleMember(2);
    sampler.SampleMember(3);
    TGraphArr grid(points);
    FillAbscissae(grid, intervals);
    EXPECT_TRUE(HoldsMember(data, grid, TFamily::Chebyshev, 3));
}

} // namespace

namespace {

// A value planted between members makes member 3 overflow at one point of the helper's range:
// the points before it hold member 3, it and every later point still hold what member 3 read,
// including blocks after it that had already run clean on either thread.
TEST(FamilySampler, AFaultingPointAndItsFollowersKeepTheirEarlierMember) {
    for (const TFamily family : {TFamily::Legendre, TFamily::Chebyshev}) {
        SCOPED_TRACE(family == TFamily::Legendre ? "Legendre" : "Chebyshev");
        constexpr std::int32_t intervals = 20000;
        constexpr std::size_t planted = 16500; // x = 0.65: the product with P_2 overflows
        TGraphArr data(static_cast<std::size_t>(intervals) + 1);
        FamilySampler sampler(family, data, intervals);
        sampler.SampleMember(1);
        sampler.SampleMember(2);
        data[planted].Y = std::numeric_limits<long double>::max();
        std::vector<long double> before(data.Length());
        for (std::size_t i = 0; i < data.Length(); ++i) {
            before[i] = data[i].Y;
        }
        EXPECT_THROW(sampler.SampleMember(3), EOverflow);
        for (std::size_t i = 0; i < data.Length(); ++i) {
            const long double expected = i < planted ? Member(family, 3, data[i].X) : before[i];
            ASSERT_TRUE(SameBits(data[i].Y, expected)) << "point " << i;
        }
        EXPECT_THROW(sampler.SampleMember(4), std::logic_error);
    }
}

} // namespace
