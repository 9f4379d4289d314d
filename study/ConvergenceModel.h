// The convergence table: one row per resolution R, and for each of the four rules the value it
// gave, its difference from the exact value, the observed order between this row and the one
// before (R/2), and the rule that ran when the rule handed over to a simpler one.
#pragma once

#include "Quadrature.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The rules in the order of the main window's rule list.
constexpr int kConvergenceRules = 4;

struct TConvergenceRow {
    std::int32_t Intervals = 0;
    // By the index of the main window's rule list.
    std::array<TQuadResult, kConvergenceRules> Results;
};

class TConvergenceModel : public QAbstractTableModel {
  public:
    enum class TQuantity { Value, Error, Order, Ran };
    static constexpr int kQuantities = 4;

    using QAbstractTableModel::QAbstractTableModel;

    // Column 0 is R; then kQuantities columns per rule.
    static int Column(int rule, TQuantity quantity) {
        return 1 + rule * kQuantities + static_cast<int>(quantity);
    }

    // Empties the table for a new run against the exact value.
    void Restart(long double exact);
    void Append(const TConvergenceRow& row);

    const std::vector<TConvergenceRow>& Rows() const { return m_rows; }
    long double Exact() const { return m_exact; }
    // V − E of a rule in a row, as the main window forms it.
    long double Error(std::size_t row, int rule) const;
    // log₂(|e(R/2)| / |e(R)|) for the row and the one before it; none for the first row or
    // where either difference is 0.
    std::optional<long double> Order(std::size_t row, int rule) const;
    // The rule that ran when it is not the rule asked for; empty otherwise.
    std::string HandedOverTo(std::size_t row, int rule) const;

    // The cell and header texts as the table shows them; numbers as FloatToStr gives them, an
    // undefined order as "—" (none in the first row).
    std::string Text(std::size_t row, int column) const;
    static std::string Header(int column);

    // The cells of the indexes as rows of tab-separated texts: one line per row and one field per
    // column that holds any of them.
    QString CopyText(const QModelIndexList& indexes) const;

    // RFC 4180 with a header row; numbers as the shortest text that reads back as the same
    // extended value, an undefined order as an empty cell. Throws TSaveError; writes through
    // QSaveFile, so a failure leaves no partial file.
    void SaveCsv(const QString& path) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::vector<TConvergenceRow> m_rows;
    long double m_exact = 0;
};
