#include "ConvergenceModel.h"

#include "MainForm.h"
#include "PlotFiles.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

const char* const kUndefinedOrder = "—";

} // namespace

void TConvergenceModel::Restart(long double exact) {
    beginResetModel();
    m_rows.clear();
    m_exact = exact;
    endResetModel();
}

void TConvergenceModel::Append(const TConvergenceRow& row) {
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.push_back(row);
    endInsertRows();
    // An order sits in the later row of its pair: the rows before stay as they are.
}

long double TConvergenceModel::Error(std::size_t row, int rule) const {
    return m_rows[row].Results[static_cast<std::size_t>(rule)].Value - m_exact;
}

std::optional<long double> TConvergenceModel::Order(std::size_t row, int rule) const {
    if (row == 0) {
        return std::nullopt;
    }
    const long double coarse = std::fabs(Error(row - 1, rule));
    const long double fine = std::fabs(Error(row, rule));
    if (coarse == 0 || fine == 0) {
        return std::nullopt;
    }
    // As a difference of logarithms: the quotient of two far-apart differences could overflow.
    return std::log2(coarse) - std::log2(fine);
}

std::string TConvergenceModel::HandedOverTo(std::size_t row, int rule) const {
    const std::string& ran = m_rows[row].Results[static_cast<std::size_t>(rule)].Rule;
    return ran == QuadRuleName(RuleOfIndex(rule)) ? std::string() : ran;
}

std::string TConvergenceModel::Text(std::size_t row, int column) const {
    if (column == 0) {
        return IntToStr(m_rows[row].Intervals);
    }
    const int rule = (column - 1) / kQuantities;
    switch (static_cast<TQuantity>((column - 1) % kQuantities)) {
    case TQuantity::Value:
        return FloatToStr(m_rows[row].Results[static_cast<std::size_t>(rule)].Value);
    case TQuantity::Error:
        return FloatToStr(Error(row, rule));
    case TQuantity::Order: {
        const std::optional<long double> order = Order(row, rule);
        return order ? FloatToStr(*order) : row == 0 ? std::string() : kUndefinedOrder;
    }
    case TQuantity::Ran:
        return HandedOverTo(row, rule);
    }
    return {};
}

std::string TConvergenceModel::Header(int column) {
    if (column == 0) {
        return "R";
    }
    static const char* const kQuantityNames[kQuantities] = {"V", "V − E", "порядок p", "выполнено"};
    const int rule = (column - 1) / kQuantities;
    return std::string(QuadRuleName(RuleOfIndex(rule))) + "\n" +
           kQuantityNames[(column - 1) % kQuantities];
}

QString TConvergenceModel::CopyText(const QModelIndexList& indexes) const {
    // The rows and columns with a selected cell, in order: hidden columns, which have none,
    // are left out; an unselected cell among them stays empty.
    std::set<int> rows, columns;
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

void TConvergenceModel::SaveCsv(const QString& path) const {
    TCsvTable table;
    for (int column = 0; column < columnCount(); ++column) {
        std::string header = Header(column);
        std::replace(header.begin(), header.end(), '\n', ' ');
        table.Columns.push_back(header);
    }
    table.Rows = m_rows.size();
    table.Row = [this](std::size_t row, std::vector<TCsvCell>& cells) {
        cells[0] = std::int64_t{m_rows[row].Intervals};
        for (int rule = 0; rule < kConvergenceRules; ++rule) {
            const std::optional<long double> order = Order(row, rule);
            const auto at = [&cells, rule](TQuantity quantity) -> TCsvCell& {
                return cells[static_cast<std::size_t>(Column(rule, quantity))];
            };
            at(TQuantity::Value) = m_rows[row].Results[static_cast<std::size_t>(rule)].Value;
            at(TQuantity::Error) = Error(row, rule);
            at(TQuantity::Order) = order ? TCsvCell(*order) : TCsvCell(std::string());
            at(TQuantity::Ran) = HandedOverTo(row, rule);
        }
    };
    ::SaveCsv(table, path);
}

int TConvergenceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TConvergenceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + kConvergenceRules * kQuantities;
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
        const bool name = index.column() > 0 &&
                          (index.column() - 1) % kQuantities == static_cast<int>(TQuantity::Ran);
        return QVariant::fromValue((name ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant TConvergenceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal ||
        (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return QString::fromStdString(Header(section));
}
