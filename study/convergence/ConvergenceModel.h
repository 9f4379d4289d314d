// The convergence table: one row per resolution R, and for each rule the value it gave, its
// difference from the exact value, the observed order between this row and the one before (R/2),
// and the rule that ran when the rule handed over to a simpler one. The numbers are
// TConvergenceResults'; the model gives them their texts.
#pragma once

#include "ConvergenceRows.h"

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An order to three significant digits ("2.00", "0.500", "54.5"), with the user's decimal
// separator.
std::string OrderText(long double order);
// A difference to three significant digits in FloatToStr's notation ("-1.23E-10", "0.0123").
std::string ShortDifferenceText(long double difference);

class TConvergenceModel : public QAbstractTableModel {
  public:
    enum class TQuantity { Value, Error, Order, Ran };
    static constexpr int kQuantities = 4;

    explicit TConvergenceModel(std::vector<TQuadRule> rules = StudyRules(),
                               QObject* parent = nullptr);

    const std::vector<TQuadRule>& Rules() const { return m_results.Rules(); }
    // Whether the table and the chart show the rule (every rule at first). The rows, the copy and
    // the CSV file keep every rule's results whatever is shown, so that a choice takes effect at
    // once, without a new run.
    bool Shown(TQuadRule rule) const { return m_shown[static_cast<std::size_t>(Position(rule))]; }
    void SetShown(TQuadRule rule, bool shown) {
        m_shown[static_cast<std::size_t>(Position(rule))] = shown;
    }
    // Column 0 is R; then kQuantities columns per rule.
    int Column(TQuadRule rule, TQuantity quantity) const {
        return 1 + Position(rule) * kQuantities + static_cast<int>(quantity);
    }

    // Empties the table for a new run of f_N·f_M of the series.
    void Restart(const std::optional<TSeries>& series, std::int32_t n, std::int32_t m);
    // Empties the table for a run of a typed integrand, compared with its exact value or, when
    // reference, with a computed reference value (the difference's header and the long form's
    // column then say so).
    void RestartFunction(long double exact, bool reference);
    void Append(const TConvergenceRow& row);

    const TConvergenceResults& Results() const { return m_results; }
    const std::vector<TConvergenceRow>& Rows() const { return m_results.Rows(); }
    long double Exact() const { return m_results.Exact(); }
    bool Ran(std::size_t row, TQuadRule rule) const { return m_results.Ran(row, rule); }
    const TQuadResult& Result(std::size_t row, TQuadRule rule) const {
        return m_results.Result(row, rule);
    }
    long double Error(std::size_t row, TQuadRule rule) const { return m_results.Error(row, rule); }
    std::optional<long double> Order(std::size_t row, TQuadRule rule) const {
        return m_results.Order(row, rule);
    }
    bool AtRoundingFloor(long double error) const { return m_results.AtRoundingFloor(error); }
    // The name of the rule that ran when it is not the rule asked for; empty otherwise.
    std::string HandedOverTo(std::size_t row, TQuadRule rule) const;

    // The cell and header texts as the table shows them; values and differences as FloatToStr
    // gives them, orders to three significant digits (OrderText), an undefined order as "—"
    // (none in the first row), a rule that did not run as "—" in its value, difference and order.
    std::string Text(std::size_t row, int column) const;
    std::string Header(int column) const;

    // The cells of the indexes as rows of tab-separated texts: one line per row and one field per
    // column that holds any of them.
    QString CopyText(const QModelIndexList& indexes) const;

    // The table in long form, a header row first: one row per (R, rule) with the columns
    // series,N,M,R,rule,rule_ran,value,exact,difference,order (TConvergenceResults' subject and
    // columns: "function" and no N and M for a typed integrand, reference for a computed
    // reference); series and rules by their ASCII keys, numbers as the shortest text that reads
    // back as the same extended value, an empty cell where there is no order (or no rule ran); a
    // rule that did not run leaves rule_ran, value, difference and order empty.
    std::vector<std::vector<std::string>> CsvRows() const;
    // The rows as RFC 4180. Throws TSaveError; writes through QSaveFile, so a failure leaves no
    // partial file.
    void SaveCsv(const QString& path) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    int Position(TQuadRule rule) const { return static_cast<int>(m_results.Position(rule)); }

    TConvergenceResults m_results;
    std::vector<bool> m_shown;
};
