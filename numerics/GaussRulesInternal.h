// What the Gauss-type rules' files share and nothing else includes: the constants, a node as the
// builders form it, the mirror that makes a rule symmetric, the refusal of too few nodes, sines of
// rational multiples of π and a compensated sum.
#pragma once

#include "BlockRunner.h"
#include "GaussRules.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace gauss_rules {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kHalfPi = kPi / 2;
constexpr long double kQuarterPi = kPi / 4;

// How often a builder's plain loop looks at its progress callback, in nodes.
constexpr std::int64_t kPollNodes = std::int64_t{1} << 14;

struct TNode {
    long double X = 0;
    long double W = 0;
};

// ⌈n/2⌉: the nodes a builder computes (x ≥ 0), in 64 bits.
inline std::int64_t HalfNodes(std::int32_t n) {
    return (static_cast<std::int64_t>(n) + 1) / 2;
}

// A rule of n nodes, zero until filled; a large one's arrays readied in huge pages, in one call.
TNodesWeights SizedRule(std::int32_t n);

// The full rule from half[i] = node i (decreasing x), i < ⌈n/2⌉: the others are mirror images,
// and the middle node of an odd n keeps its +0. Asks progress, if given, now and then, so that
// a cancel is seen within the copy of a large rule.
TNodesWeights Mirror(std::int32_t n, const std::vector<TNode>& half, const ProgressFn& progress);

// std::invalid_argument below GaussRuleMinNodes.
void RequireNodes(TQuadRule rule, std::int32_t n);

// sin(jπ/d) for 0 ≤ j ≤ d, with the small argument of the nearer end.
long double SinPiFraction(std::int64_t j, std::int64_t d);

// cos(jπ/d) for j ≥ 0, as the sine of a small argument: the reduction is exact.
long double CosPiFraction(std::int64_t j, std::int64_t d);

// Neumaier's compensated sum.
struct TCompensatedSum {
    long double Sum = 0;
    long double Carry = 0;
    void Add(long double term) {
        const long double t = Sum + term;
        if (std::fabs(Sum) >= std::fabs(term)) {
            Carry += (Sum - t) + term;
        } else {
            Carry += (term - t) + Sum;
        }
        Sum = t;
    }
    long double Value() const { return Sum + Carry; }
};

} // namespace gauss_rules
