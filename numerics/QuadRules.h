// The quadrature rules the program knows, in one table: the four composite rules, which integrate
// the check's samples, and the three Gauss-type rules, which take nodes of their own
// (GaussRules.h). A result names the rule that ran by this enum, never by a text: each side makes
// its own words from it (the main window its captions, the study windows and the command line
// their names and keys).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The first four are the main window's, in the order of its list.
enum class TQuadRule {
    Trapezoid,
    Simpson,
    SMSS,
    LMMR,
    GaussLegendre,
    GaussChebyshev,
    ClenshawCurtis
};

struct TQuadRuleInfo {
    TQuadRule Rule;
    // Stable ASCII: file names, the command line, the CSV files.
    const char* Key;
    // The main window's caption for a result of the rule, spelt as the window has it ("Сипсона");
    // a Gauss-type rule, which the window does not offer, goes by its name.
    const char* Caption;
    // The properly spelt name the study windows show.
    const char* Name;
    // Integrates sampled data; otherwise Gauss-type, on nodes of its own.
    bool Composite;
};

inline constexpr TQuadRuleInfo kQuadRules[] = {
    {TQuadRule::Trapezoid, "trapezoid", "Трапеций", "Трапеций", true},
    {TQuadRule::Simpson, "simpson", "Сипсона", "Симпсона", true},
    {TQuadRule::SMSS, "smss-simpson", "SMSS-Сипсона", "SMSS-Симпсона", true},
    {TQuadRule::LMMR, "lmmr-simpson", "LMMR-Сипсона", "LMMR-Симпсона", true},
    {TQuadRule::GaussLegendre, "gauss-legendre", "Гаусса–Лежандра", "Гаусса–Лежандра", false},
    {TQuadRule::GaussChebyshev, "gauss-chebyshev", "Гаусса–Чебышёва", "Гаусса–Чебышёва", false},
    {TQuadRule::ClenshawCurtis, "clenshaw-curtis", "Кленшоу–Кёртиса", "Кленшоу–Кёртиса", false},
};

// Row i describes the rule whose value is i.
constexpr bool QuadRulesInEnumOrder() {
    for (std::size_t i = 0; i < std::size(kQuadRules); ++i) {
        if (static_cast<std::size_t>(kQuadRules[i].Rule) != i) {
            return false;
        }
    }
    return true;
}
static_assert(QuadRulesInEnumOrder());

constexpr std::span<const TQuadRuleInfo> QuadRuleTable() {
    return kQuadRules;
}

constexpr const TQuadRuleInfo& QuadRuleInfo(TQuadRule rule) {
    return kQuadRules[static_cast<std::size_t>(rule)];
}

constexpr bool IsCompositeRule(TQuadRule rule) {
    return QuadRuleInfo(rule).Composite;
}

constexpr std::optional<TQuadRule> QuadRuleOfKey(std::string_view key) {
    for (const TQuadRuleInfo& info : kQuadRules) {
        if (key == info.Key) {
            return info.Rule;
        }
    }
    return std::nullopt;
}

// The check refuses fewer intervals, so the composite rules never run on fewer wherever the
// check's samples are integrated (the main window, the study windows, the command line).
inline constexpr std::int32_t kCompositeMinIntervals = 32;

// The rule that ran: after a hand-over the simpler rule; WithoutEnds when it left out end nodes
// where the integrand is infinite (Clenshaw–Curtis for the Chebyshev series).
struct TRuleRan {
    TQuadRule Rule = TQuadRule::Trapezoid;
    bool WithoutEnds = false;

    friend bool operator==(const TRuleRan&, const TRuleRan&) = default;
};

// The rule's key, with "-without-ends" for a rule that left out its end nodes.
inline std::string RuleRanKey(const TRuleRan& ran) {
    return std::string(QuadRuleInfo(ran.Rule).Key) + (ran.WithoutEnds ? "-without-ends" : "");
}

// A rule's value and the rule that produced it; none when a guard returned 0.
struct TQuadResult {
    long double Value = 0;
    std::optional<TRuleRan> Ran;
};
