/*
 * Integrates a check product or a typed integrand at a sequence of resolutions and reads
 * differences and observed orders off the finished rows. Control runs from a job through one row
 * per resolution, each handed to a callback as soon as it is done; the results class is filled
 * separately, by a restart and then one append per row. What joins the two halves is position: a
 * row's results stand in the order of the rule list, so the same list must serve the computation
 * and the results object. A restart has to come before the rows of a new run, since it also sets
 * the exact value that every difference is taken from.
 */
#include "ConvergenceRows.h"

#include "GaussRules.h"
#include "ProductCheck.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

std::vector<TQuadRule> StudyRules() {
    std::vector<TQuadRule> rules;
    for (const TQuadRuleInfo& info : QuadRuleTable()) {
        rules.push_back(info.Rule);
    }
    return rules;
}

// For first = 100 and last = 1000 this gives 100, 200, 400, 800; 1600 ends the loop. The test r >=
// 1 also ends it for a first of 0, which doubling would leave at 0 for ever.
std::vector<std::int32_t> DoublingResolutions(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> resolutions;
    // In 64 bits: doubling the last resolution below the 32-bit limit must not wrap.
    for (std::int64_t r = first; r >= 1 && r <= last; r *= 2) {
        resolutions.push_back(static_cast<std::int32_t>(r));
    }
    return resolutions;
}

TConvergenceRow ComputeConvergenceRow(const std::optional<TSeries>& series, std::int32_t n,
                                      std::int32_t m, std::int32_t intervals,
                                      const std::vector<TQuadRule>& rules,
                                      const ProgressFn& progress) {
    TConvergenceRow row;
    row.Intervals = intervals;
    const bool composite = intervals >= kCompositeMinIntervals;
    // Sampling is the shared cost of the composite rules, so it is skipped when the list holds
    // none of them or the resolution is too low; the empty array is then never read below.
    const bool sampled = composite && std::any_of(rules.begin(), rules.end(), IsCompositeRule);
    const TGraphArr samples =
        sampled ? SampleCheckProduct(series, intervals, n, m, progress) : TGraphArr();
    for (const TQuadRule rule : rules) {
        if (!IsCompositeRule(rule)) {
            // The nodes and weights, refused as the check's grid is when memory is short.
            GridPoints(intervals, 2 * sizeof(long double));
            row.Results.push_back(
                series ? IntegrateGaussType(rule, *series, n, m, intervals + 1, progress)
                       : TQuadResult{.Value = 0, .Ran = TRuleRan{rule}});
        } else if (composite) {
            row.Results.push_back(IntegrateCheckProduct(rule, samples, intervals));
        } else {
            // An empty entry rather than none at all: later results must keep the index of their
            // rule.
            row.Results.push_back(std::nullopt);
        }
        if (progress) {
            progress(1, 1); // the sums report nothing themselves: a chance to cancel between them
        }
    }
    return row;
}

// Needs a callable progress: the step wrapper handed down is never empty itself and calls it
// untested.
void ComputeConvergenceRows(const TConvergenceJob& job, const std::vector<TQuadRule>& rules,
                            const std::function<void(TConvergenceRow)>& onRow,
                            const ProgressFn& progress) {
    constexpr std::uint64_t kSteps = 1000;
    long double total = 0;
    for (const std::int32_t r : job.Resolutions) {
        total += static_cast<long double>(r);
    }
    long double before = 0; // the resolutions of the rows finished
    for (const std::int32_t r : job.Resolutions) {
        const ProgressFn step = [&](std::uint64_t done, std::uint64_t all) {
            const long double share =
                all > 0 ? static_cast<long double>(done) / static_cast<long double>(all) : 0.0L;
            // Rows weigh by resolution: for 100, 200, 400 the total is 700, and halfway through
            // the second row the report is (100 + 0.5·200)/700·1000, cut to 285.
            progress(static_cast<std::uint64_t>((before + share * r) / total * kSteps), kSteps);
        };
        if (job.Integrand) {
            onRow({r, IntegrandResults(*job.Integrand, r, rules, kCompositeMinIntervals, step)});
        } else {
            onRow(ComputeConvergenceRow(job.Series, job.N, job.M, r, rules, step));
        }
        before += static_cast<long double>(r);
    }
}

std::vector<std::string> ConvergenceColumns(bool reference) {
    return {"series",     "N",        "M",     "R",
            "rule",       "rule_ran", "value", reference ? "reference" : "exact",
            "difference", "order"};
}

TConvergenceResults::TConvergenceResults(std::vector<TQuadRule> rules)
    : m_rules(std::move(rules)) {}

// A linear search; a rule outside the list yields the list's size, which is no valid index, so
// callers must ask only for rules of this object.
std::size_t TConvergenceResults::Position(TQuadRule rule) const {
    return static_cast<std::size_t>(std::find(m_rules.begin(), m_rules.end(), rule) -
                                    m_rules.begin());
}

void TConvergenceResults::Restart(const std::optional<TSeries>& series, std::int32_t n,
                                  std::int32_t m) {
    m_rows.clear();
    m_series = series;
    m_n = n;
    m_m = m;
    m_exact = CheckExactValue(series, n, m);
    m_function = false;
    m_reference = false;
}

void TConvergenceResults::RestartFunction(long double exact, bool reference) {
    m_rows.clear();
    m_series.reset();
    m_n = 0;
    m_m = 0;
    m_exact = exact;
    m_function = true;
    m_reference = reference;
}

// The function flag is tested first because a function run also has no series. A run without a
// series keeps its N and M beside the empty key.
TConvergenceSubject TConvergenceResults::Subject() const {
    if (m_function) {
        return {"function", std::nullopt, std::nullopt};
    }
    return {m_series ? SeriesInfo(*m_series).Key : "", m_n, m_m};
}

// Rows are expected in computed order, each at twice the resolution of the one before: Order takes
// the previous row as R/2 without looking at Intervals.
void TConvergenceResults::Append(const TConvergenceRow& row) {
    m_rows.push_back(row);
}

bool TConvergenceResults::Ran(std::size_t row, TQuadRule rule) const {
    return m_rows[row].Results[Position(rule)].has_value();
}

// Dereferences the optional, so Ran must hold for the pair first. The reference points into the
// stored rows and does not outlive a restart or a further append.
const TQuadResult& TConvergenceResults::Result(std::size_t row, TQuadRule rule) const {
    return *m_rows[row].Results[Position(rule)];
}

long double TConvergenceResults::Error(std::size_t row, TQuadRule rule) const {
    return Result(row, rule).Value - m_exact;
}

// The tests run in a needed order: row 0 is dismissed before row - 1 could wrap, and both Ran
// checks precede Result. Differences of 0.01 and then 0.0025 give log₂ 4 = 2; a difference that
// grows gives a negative order.
std::optional<long double> TConvergenceResults::Order(std::size_t row, TQuadRule rule) const {
    if (row == 0 || !Ran(row - 1, rule) || !Ran(row, rule) ||
        Result(row - 1, rule).Ran != Result(row, rule).Ran) {
        return std::nullopt;
    }
    const long double coarse = std::fabs(Error(row - 1, rule));
    const long double fine = std::fabs(Error(row, rule));
    // This also keeps a difference of exactly 0 away from the logarithm, where it would become
    // minus infinity.
    if (AtRoundingFloor(coarse) || AtRoundingFloor(fine)) {
        return std::nullopt;
    }
    // As a difference of logarithms: the quotient of two far-apart differences could overflow.
    return std::log2(coarse) - std::log2(fine);
}

// With E = 0 the bound is 64·2⁻⁶³ = 2⁻⁵⁷, about 6.9e-18; the 1 in the maximum keeps it from
// shrinking to nothing for small E.
bool TConvergenceResults::AtRoundingFloor(long double error) const {
    // 64 ulps of the larger of E and 1 (LDBL_EPSILON is 2⁻⁶³): the sums of a rule round at
    // every step, so a difference this small says nothing about the rule's order.
    return std::fabs(error) <= 64 * LDBL_EPSILON * std::max(std::fabs(Exact()), 1.0L);
}

std::optional<TRuleRan> TConvergenceResults::HandedOverTo(std::size_t row, TQuadRule rule) const {
    if (!Ran(row, rule)) {
        return std::nullopt;
    }
    const std::optional<TRuleRan>& ran = Result(row, rule).Ran;
    if (!ran || *ran == TRuleRan{rule}) {
        return std::nullopt;
    }
    return ran;
}

// A rule that did not run still gets its record, so the count is rows times rules; its zeros are
// defaults and mean nothing unless Ran is set.
std::vector<TConvergenceRecord> TConvergenceResults::Records() const {
    std::vector<TConvergenceRecord> records;
    records.reserve(m_rows.size() * m_rules.size());
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        for (const TQuadRule rule : m_rules) {
            TConvergenceRecord record;
            record.Intervals = m_rows[row].Intervals;
            record.Rule = rule;
            if (Ran(row, rule)) {
                record.Ran = true;
                record.RuleRan = Result(row, rule).Ran;
                record.Value = Result(row, rule).Value;
                record.Difference = Error(row, rule);
                record.Order = Order(row, rule);
            }
            records.push_back(record);
        }
    }
    return records;
}
