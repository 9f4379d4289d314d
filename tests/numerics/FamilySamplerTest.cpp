#include "FamilySampler.h"
#include "NumericsTestSupport.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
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

// A machine with 1 MiB to spare: too little for the members formed ahead on the grids of 2001
// points and more below, enough for the sampler in place.
class TTightMemory final : public TMemorySource {
  public:
    std::optional<std::string> ReadText(const std::string& path) const override {
        if (path == "/proc/meminfo") {
            return std::string("MemAvailable:    1024 kB\n");
        }
        return std::nullopt;
    }
    std::optional<std::uint64_t> SoftLimit(int) const override { return std::nullopt; }
};

const TTightMemory kTightMemory;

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
    {"Legendre, 10001 points, an odd number of members", TFamily::Legendre, 10000, 7},
};

TEST(FamilySampler, EveryMemberEqualsTheEvaluatorBitForBit) {
    for (const TFamilyCase& c : kFamilyCases) {
        SCOPED_TRACE(c.name);
        const std::size_t points = static_cast<std::size_t>(c.intervals) + 1;
        TGraphArr grid(points);
        FillAbscissae(grid, c.intervals);
        // Told the last member or not: the last pass then forms only what is asked for, or
        // members beyond it; and on a machine too tight for that, in place.
        for (const int mode : {0, 1, 2}) {
            TGraphArr data(points);
            FamilySampler sampler(c.family, data, c.intervals, {},
                                  mode == 2 ? static_cast<const TMemorySource&>(kTightMemory)
                                            : SystemMemory());
            if (mode == 1) {
                sampler.SetLastMember(c.maxIndex);
            }
            for (std::int32_t k = 1; k <= c.maxIndex; ++k) {
                sampler.SampleMember(k);
                ASSERT_TRUE(HoldsMember(data, grid, c.family, k));
            }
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

// The sampler's view for the fault tests: the members it has formed ahead of the data.
class TFamilySamplerPeer {
  public:
    static long double& Formed(const FamilySampler& sampler, std::int32_t member,
                               std::size_t point) {
        return sampler.Slot(member)[point];
    }
};

namespace {

// A value planted in member 1 as the sampler holds it makes a later member overflow at one
// point of the helper's range: the points before it hold that member, it and every later point
// still hold the member before, including blocks after it that had already run clean on either
// thread. The faulting member is the first of a pass or one formed later in the same pass, on a
// grid of two members a pass and one of sixteen.
TEST(FamilySampler, AFaultingPointAndItsFollowersKeepTheirEarlierMember) {
    struct TPlant {
        std::size_t point;
        std::size_t later; // where the same member overflows again
        long double value;
        std::int32_t faulting; // the member that overflows there
    };
    for (const std::int32_t intervals : {20000, 4998}) {
        for (const TFamily family : {TFamily::Legendre, TFamily::Chebyshev}) {
            // x = 0.7 or 0.8 turns the largest value into an overflow at once; x = 0.99 or 0.995
            // doubles half of it in two steps.
            const auto at = [intervals](std::size_t numerator, std::size_t denominator) {
                return static_cast<std::size_t>(intervals) * numerator / denominator;
            };
            constexpr long double largest = std::numeric_limits<long double>::max();
            for (const TPlant plant : {TPlant{at(17, 20), at(9, 10), largest, 2},
                                       TPlant{at(199, 200), at(399, 400), largest / 2, 3}}) {
                SCOPED_TRACE(std::string(family == TFamily::Legendre ? "Legendre" : "Chebyshev") +
                             ", " + std::to_string(intervals) + " intervals, member " +
                             std::to_string(plant.faulting));
                TGraphArr data(static_cast<std::size_t>(intervals) + 1);
                FamilySampler sampler(family, data, intervals);
                sampler.SampleMember(1);
                TFamilySamplerPeer::Formed(sampler, 1, plant.point) = plant.value;
                TFamilySamplerPeer::Formed(sampler, 1, plant.later) = plant.value;
                for (std::int32_t k = 2; k < plant.faulting; ++k) {
                    sampler.SampleMember(k);
                }
                std::vector<long double> before(data.Length());
                for (std::size_t i = 0; i < data.Length(); ++i) {
                    before[i] = data[i].Y;
                }
                EXPECT_THROW(sampler.SampleMember(plant.faulting), EOverflow);
                for (std::size_t i = 0; i < data.Length(); ++i) {
                    const long double expected =
                        i < plant.point ? Member(family, plant.faulting, data[i].X) : before[i];
                    ASSERT_TRUE(SameBits(data[i].Y, expected)) << "point " << i;
                }
                EXPECT_THROW(sampler.SampleMember(plant.faulting + 1), std::logic_error);
            }
        }
    }
}

// In place, the same: a value planted in Y as member 2 left it makes member 3 overflow at one
// point of the helper's range, and blocks after it that had run clean are put back.
TEST(FamilySampler, InPlaceAFaultingPointAndItsFollowersKeepTheirEarlierMember) {
    for (const TFamily family : {TFamily::Legendre, TFamily::Chebyshev}) {
        SCOPED_TRACE(family == TFamily::Legendre ? "Legendre" : "Chebyshev");
        constexpr std::int32_t intervals = 20000;
        constexpr std::size_t planted = 16500; // x = 0.65: the product with P_2 overflows
        TGraphArr data(static_cast<std::size_t>(intervals) + 1);
        FamilySampler sampler(family, data, intervals, {}, kTightMemory);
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

TEST(FamilySampler, RefusesWhatEvenInPlaceDoesNotFit) {
    // 2^17 points need 2 MiB in place.
    const std::int32_t intervals = 1 << 17;
    TGraphArr data(static_cast<std::size_t>(intervals) + 1);
    EXPECT_THROW(FamilySampler(TFamily::Legendre, data, intervals, {}, kTightMemory), EOutOfMemory);
}

} // namespace
