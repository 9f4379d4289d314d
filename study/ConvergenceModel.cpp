/*
 * Holds the rows of a convergence study and serves them as a Qt table, as tab-separated text and
 * as CSV. Restart fixes the series, N, M and the exact value E, and Append then adds one row per
 * R, with a slot for the result of each rule. Differences, orders and hand-overs are not stored
 * but worked out on demand from those rows. Text turns them into cell strings for both data and
 * CopyText, while CsvRows formats the same quantities separately for SaveCsv.
 */
#include "ConvergenceModel.h"

#include "CsvFile.h"
#include "NumberText.h"
#include "PlotFiles.h"
#include "ProductCheck.h"
#include "StudyNames.h"
#include "SysUtils.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

// An undefined order, and every number of a rule that did not run.
const char* const kUndefinedOrder = "—";

// The key of the rule that ran; empty when none did.
std::string RanKey(const TQuadResult& result) {
    return result.Ran ? RuleRanKey(*result.Ran) : std::string();
}

} // namespace

std::vector<TQuadRule> StudyRules() {
    std::vector<TQuadRule> rules;
    for (const TQuadRuleInfo& info : QuadRuleTable()) {
        rules.push_back(info.Rule);
    }
    return rules;
}

// The size for m_shown comes from the member m_rules, since the parameter has already been moved
// from; m_rules must therefore stay declared before m_shown. Every rule starts out shown.
TConvergenceModel::TConvergenceModel(std::vector<TQuadRule> rules, QObject* parent)
    : QAbstractTableModel(parent), m_rules(std::move(rules)), m_shown(m_rules.size(), true) {}

// For a rule the model doesn't hold this returns m_rules.size(), one past the last slot. Ran and
// Result index with it unchecked, so they must be given rules from this model.
int TConvergenceModel::Position(TQuadRule rule) const {
    const auto at = std::find(m_rules.begin(), m_rules.end(), rule);
    return static_cast<int>(at - m_rules.begin());
}

// The exact value is computed once here, so every row appended afterwards is measured against the
// same E. All state changes sit between the begin and end calls, because views drop their indexes
// and read the model again on a reset.
void TConvergenceModel::Restart(const std::optional<TSeries>& series, std::int32_t n,
                                std::int32_t m) {
    beginResetModel();
    m_rows.clear();
    m_series = series;
    m_n = n;
    m_m = m;
    m_exact = CheckExactValue(series, n, m);
    endResetModel();
}

// The row's Results must follow the order of m_rules, as they are looked up by position. Views
// need the new index announced before the row is stored.
void TConvergenceModel::Append(const TConvergenceRow& row) {
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.push_back(row);
    endInsertRows();
    // An order sits in the later row of its pair: the rows before stay as they are.
}

bool TConvergenceModel::Ran(std::size_t row, TQuadRule rule) const {
    return m_rows[row].Results[static_cast<std::size_t>(Position(rule))].has_value();
}

// Dereferences the slot without a check: call Ran first. The reference points into m_rows, so
// don't keep it across Append or Restart.
const TQuadResult& TConvergenceModel::Result(std::size_t row, TQuadRule rule) const {
    return *m_rows[row].Results[static_cast<std::size_t>(Position(rule))];
}

// Signed, V − E: a negative difference means the rule came out below the exact value. Users that
// need a magnitude, such as Order, take fabs themselves.
long double TConvergenceModel::Error(std::size_t row, TQuadRule rule) const {
    return Result(row, rule).Value - m_exact;
}

std::optional<long double> TConvergenceModel::Order(std::size_t row, TQuadRule rule) const {
    // Both rows must have been computed by the same actual rule: if one was handed over to
    // another, the ratio of their differences would mix two rules and say nothing about either
    // order.
    if (row == 0 || !Ran(row - 1, rule) || !Ran(row, rule) ||
        Result(row - 1, rule).Ran != Result(row, rule).Ran) {
        return std::nullopt;
    }
    const long double coarse = std::fabs(Error(row - 1, rule));
    const long double fine = std::fabs(Error(row, rule));
    // A zero difference has no finite logarithm, so it gives no order instead of an infinite one.
    if (coarse == 0 || fine == 0) {
        return std::nullopt;
    }
    // As a difference of logarithms: the quotient of two far-apart differences could overflow.
    return std::log2(coarse) - std::log2(fine);
}

// Empty in three cases: no result, no record of which rule ran, or the requested rule itself ran.
// Only a real substitution yields a name.
std::string TConvergenceModel::HandedOverTo(std::size_t row, TQuadRule rule) const {
    if (!Ran(row, rule)) {
        return {};
    }
    const std::optional<TRuleRan>& ran = Result(row, rule).Ran;
    if (!ran) {
        return {};
    }
    return *ran == TRuleRan{rule} ? std::string() : RanRuleText(*ran).toStdString();
}

std::string TConvergenceModel::Text(std::size_t row, int column) const {
    if (column == 0) {
        return IntToStr(m_rows[row].Intervals);
    }
    // After column 0 (R) the columns come in groups of kQuantities, one group per rule. With four
    // quantities, column 6 gives (6 − 1) / 4 = 1, the second rule, and (6 − 1) % 4 = 1, its
    // difference. Header and data use the same arithmetic.
    const TQuadRule rule = m_rules[static_cast<std::size_t>((column - 1) / kQuantities)];
    const auto quantity = static_cast<TQuantity>((column - 1) % kQuantities);
    if (!Ran(row, rule)) {
        return quantity == TQuantity::Ran ? std::string() : kUndefinedOrder;
    }
    switch (quantity) {
    case TQuantity::Value:
        return FloatToStr(Result(row, rule).Value);
    case TQuantity::Error:
        return FloatToStr(Error(row, rule));
    case TQuantity::Order: {
        const std::optional<long double> order = Order(row, rule);
        // The first row has no predecessor, so its cell is blank; a dash in a later row means that
        // the pair gave no order.
        return order ? FloatToStr(*order) : row == 0 ? std::string() : kUndefinedOrder;
    }
    case TQuantity::Ran:
        return HandedOverTo(row, rule);
    }
    return {};
}

std::string TConvergenceModel::Header(int column) const {
    if (column == 0) {
        return "R";
    }
    // These names are indexed by the same remainder as TQuantity in Text, so their order must
    // match the enum. The macro only marks the strings for translation; the lookup happens at each
    // call, below.
    static const char* const kQuantityNames[kQuantities] = {
        "V", "V − E", QT_TRANSLATE_NOOP("TConvergenceModel", "порядок p"),
        QT_TRANSLATE_NOOP("TConvergenceModel", "выполнено")};
    const TQuadRule rule = m_rules[static_cast<std::size_t>((column - 1) / kQuantities)];
    return (RuleText(rule) + "\n" +
            QCoreApplication::translate("TConvergenceModel",
                                        kQuantityNames[(column - 1) % kQuantities]))
        .toStdString();
}

QString TConvergenceModel::CopyText(const QModelIndexList& indexes) const {
    // The rows and columns with a selected cell, in order: hidden columns, which have none,
    // are left out; an unselected cell among them stays empty.
    std::set<int> rows, columns;
    // Sets sort the cells and drop duplicates, whatever the order of selection. Selecting (0, 1)
    // and (2, 3) gives two lines of two fields: the first cell and a blank, then a blank and the
    // second cell.
    std::set<std::pair<int, int>> selected;
    for (const QModelIndex& index : indexes) {
        rows.insert(index.row());
        columns.insert(index.column());
        selected.insert({index.row(), index.column()});
    }
    std::string text;
    for (const int row : rows) {
        bool first = true;
        for (const int column : columns) {
            text += first ? "" : "\t";
            first = false;
            if (selected.count({row, column}) != 0) {
                text += Text(static_cast<std::size_t>(row), column);
            }
        }
        text += "\n";
    }
    return QString::fromStdString(text);
}

// One line per row and rule, in long form, with the column names first even when there are no
// rows. Hidden rules are written too, as m_shown isn't consulted.
std::vector<std::vector<std::string>> TConvergenceModel::CsvRows() const {
    std::vector<std::vector<std::string>> rows = {
        {"series", "N", "M", "R", "rule", "rule_ran", "value", "exact", "difference", "order"}};
    const std::string series = m_series ? SeriesInfo(*m_series).Key : "";
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        for (const TQuadRule rule : m_rules) {
            if (!Ran(row, rule)) {
                // A rule without a result keeps its line, with the exact value filled in and its
                // own results blank, so every R has the same number of lines.
                rows.push_back({series, IntToStr(m_n), IntToStr(m_m),
                                IntToStr(m_rows[row].Intervals), QuadRuleInfo(rule).Key, "", "",
                                ShortestText(m_exact), "", ""});
                continue;
            }
            const std::optional<long double> order = Order(row, rule);
            rows.push_back({series, IntToStr(m_n), IntToStr(m_m), IntToStr(m_rows[row].Intervals),
                            QuadRuleInfo(rule).Key, RanKey(Result(row, rule)),
                            ShortestText(Result(row, rule).Value), ShortestText(m_exact),
                            ShortestText(Error(row, rule)),
                            order ? ShortestText(*order) : std::string()});
        }
    }
    return rows;
}

void TConvergenceModel::SaveCsv(const QString& path) const {
    const std::vector<std::vector<std::string>> rows = CsvRows();
    TCsvTable table;
    table.Columns = rows.front();
    table.Rows = rows.size() - 1;
    // Data row 0 is rows[1], past the column names. The lambda holds rows by reference, so it is
    // valid only until this method returns.
    table.Row = [&rows](std::size_t row, std::vector<TCsvCell>& cells) {
        for (std::size_t cell = 0; cell < cells.size(); ++cell) {
            cells[cell] = rows[row + 1][cell];
        }
    };
    ::SaveCsv(table, path);
}

// A table's cells have no children, so a valid parent gets 0 here and in columnCount.
int TConvergenceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TConvergenceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + static_cast<int>(m_rules.size()) * kQuantities;
}

QVariant TConvergenceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(Text(static_cast<std::size_t>(index.row()), index.column()));
    case Qt::TextAlignmentRole: {
        // The rule name is text and goes left; the numbers are aligned right.
        const bool name = index.column() > 0 &&
                          (index.column() - 1) % kQuantities == static_cast<int>(TQuantity::Ran);
        return QVariant::fromValue((name ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant TConvergenceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and other roles fall back to Qt's defaults, which number the rows from 1.
    if (orientation != Qt::Horizontal ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return QString::fromStdString(Header(section));
}
