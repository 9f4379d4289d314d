// The arithmetic of a convergence study, below the study window and the command line. The rows:
// for each resolution the check's samples are made once and every composite rule integrates them,
// exactly as the main window's check does for one rule; the Gauss-type rules take R + 1 nodes of
// their own. And what is read off the rows: each rule's difference from the exact value, the
// observed order between a row and the one before it, the rule that ran after a hand-over, and
// the rows in long form as the saved file and the command line write them.
#pragma once

#include "BlockRunner.h"
#include "Orthogonality.h"
#include "OwnIntegrand.h"
#include "QuadRules.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The rules a study compares: every rule of the rule table, in its order (the four composite
// rules, then the three Gauss-type rules).
std::vector<TQuadRule> StudyRules();

struct TConvergenceRow {
    std::int32_t Intervals = 0;
    // In the order of the study's rules; none where the rule did not run (a composite rule below
    // the check's fewest intervals).
    std::vector<std::optional<TQuadResult>> Results;
};

struct TConvergenceJob {
    std::optional<TSeries> Series;
    std::int32_t N = 0;
    std::int32_t M = 0;
    std::vector<std::int32_t> Resolutions;
    // A typed integrand instead of the series' product, when given (Series, N and M unused).
    std::optional<TIntegrand> Integrand = std::nullopt;
};

// R₀, 2R₀, 4R₀, … while ≤ last (none when last < first); for first ≥ 1.
std::vector<std::int32_t> DoublingResolutions(std::int32_t first, std::int32_t last);

// One row, the rules in their order: the composite rules over the check's samples for the
// resolution (made once, with the check's memory check, and only from kCompositeMinIntervals
// on), a Gauss-type rule by IntegrateGaussType on intervals + 1 nodes of its own (0 without a
// series). Plain numerics on the calling thread; progress as SampleProduct reports it, and it
// may throw to stop.
TConvergenceRow ComputeConvergenceRow(const std::optional<TSeries>& series, std::int32_t n,
                                      std::int32_t m, std::int32_t intervals,
                                      const std::vector<TQuadRule>& rules,
                                      const ProgressFn& progress = {});

// The rows of the job in order (of the integrand when it has one, by IntegrandResults), each
// handed to onRow; progress over the whole job (rows weighted
// by their resolution), which may throw to stop: the rows handed over stay.
void ComputeConvergenceRows(const TConvergenceJob& job, const std::vector<TQuadRule>& rules,
                            const std::function<void(TConvergenceRow)>& onRow,
                            const ProgressFn& progress);

// One rule in one row, in long form.
struct TConvergenceRecord {
    std::int32_t Intervals = 0;
    TQuadRule Rule = TQuadRule::Trapezoid;
    // Whether the rule ran in the row; the figures below are for a rule that ran.
    bool Ran = false;
    std::optional<TRuleRan> RuleRan;
    long double Value = 0;
    long double Difference = 0;
    std::optional<long double> Order;
};

// The columns of the long form: series,N,M,R,rule,rule_ran,value,exact,difference,order; the exact
// column named reference when the value compared with is a computed reference.
std::vector<std::string> ConvergenceColumns(bool reference = false);

// What a run studies, as the long form's first columns write it: the series' key (empty for
// none) with N and M, or "function" with no N and M for a typed integrand.
struct TConvergenceSubject {
    std::string Series;
    std::optional<std::int32_t> N;
    std::optional<std::int32_t> M;
};

// The rows of a run of f_N·f_M of a series or of a typed integrand, and what is read off them.
class TConvergenceResults {
  public:
    explicit TConvergenceResults(std::vector<TQuadRule> rules = StudyRules());

    const std::vector<TQuadRule>& Rules() const { return m_rules; }
    // The rule's place among the rules.
    std::size_t Position(TQuadRule rule) const;

    // Empties the rows for a new run.
    void Restart(const std::optional<TSeries>& series, std::int32_t n, std::int32_t m);
    // Empties the rows for a run of a typed integrand, compared with its exact value or, when
    // reference, with a computed reference value.
    void RestartFunction(long double exact, bool reference);
    void Append(const TConvergenceRow& row);

    const std::vector<TConvergenceRow>& Rows() const { return m_rows; }
    const std::optional<TSeries>& Series() const { return m_series; }
    std::int32_t N() const { return m_n; }
    std::int32_t M() const { return m_m; }
    long double Exact() const { return m_exact; }
    bool Function() const { return m_function; }
    // Whether Exact is a computed reference rather than an exact value.
    bool Reference() const { return m_reference; }
    TConvergenceSubject Subject() const;
    // The long form's columns for this run.
    std::vector<std::string> Columns() const { return ConvergenceColumns(m_reference); }

    // Whether the rule ran in the row; Result and Error are for rules that ran.
    bool Ran(std::size_t row, TQuadRule rule) const;
    const TQuadResult& Result(std::size_t row, TQuadRule rule) const;
    // V − E of a rule in a row, as the main window forms it.
    long double Error(std::size_t row, TQuadRule rule) const;
    // log₂(|e(R/2)| / |e(R)|) for the row and the one before it; none for the first row, where
    // either difference is at the rounding floor (AtRoundingFloor), where the rule did not run in
    // either row, or where the rule that ran differs between the two rows (an order compares a
    // rule with itself).
    std::optional<long double> Order(std::size_t row, TQuadRule rule) const;
    // |e| ≤ 64·2⁻⁶³·max(|E|, 1): a difference that is rounding, 0 included.
    bool AtRoundingFloor(long double error) const;
    // The rule that ran when it is not the rule asked for; none otherwise.
    std::optional<TRuleRan> HandedOverTo(std::size_t row, TQuadRule rule) const;

    // Every (row, rule) in long form, row after row, the rules in their order.
    std::vector<TConvergenceRecord> Records() const;

  private:
    std::vector<TQuadRule> m_rules;
    std::vector<TConvergenceRow> m_rows;
    std::optional<TSeries> m_series;
    std::int32_t m_n = 0;
    std::int32_t m_m = 0;
    long double m_exact = 0;
    bool m_function = false;
    bool m_reference = false;
};
