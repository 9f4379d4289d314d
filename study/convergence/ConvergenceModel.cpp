/*
 * Gives the study's numbers their texts and hands them out as cells and headers of a Qt table, as
 * tab-separated text and as long-form CSV rows. Text is the one place where a table cell gets its
 * wording, so data and CopyText agree; CsvRows goes past it to the records and writes
 * ShortestText. Restart, RestartFunction and Append change the results between the matching begin
 * and end calls, so that attached views and proxies follow. A column after the first is decoded as
 * (column - 1) / kQuantities for the rule and the remainder for the quantity.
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
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

namespace {

// An undefined order, and every number of a rule that did not run.
const char* const kUndefinedOrder = "—";

} // namespace

namespace {

// The decimal exponent of x rounded to three significant digits, and x so rounded as printf's
// %.2Le writes it.
int RoundedExponent(long double x, std::string& text) {
    char buffer[64];
    // printf rounds before the exponent is read, so a carry is counted: 9.996 is written 1.00e+01
    // and gives 1, where the floor of its logarithm would give 0 and one digit too many.
    std::snprintf(buffer, sizeof buffer, "%.2Le", x);
    text = buffer;
    const std::size_t e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    // Cuts the exponent off, leaving the signed mantissa, such as -1.23, for ShortDifferenceText.
    text.erase(e);
    return exponent;
}

std::string WithSeparator(std::string text) {
    const std::size_t point = text.find('.');
    return point == std::string::npos ? text : text.replace(point, 1, DecimalSeparator());
}

} // namespace

std::string OrderText(long double order) {
    std::string mantissa;
    const int exponent = order == 0 ? 0 : RoundedExponent(order, mantissa);
    // Three significant digits need 2 - exponent decimals: 54.5 has exponent 1 and gets one, 0.5
    // has exponent -1 and gets three (0.500). From 100 on there are none, and the whole part is
    // printed in full.
    const int decimals = std::max(0, 2 - exponent);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, order);
    return WithSeparator(buffer);
}

std::string ShortDifferenceText(long double difference) {
    // Zero would come out as 0.00 below, and the text of an infinity or NaN has no "e" for
    // RoundedExponent to find.
    if (difference == 0 || !std::isfinite(difference)) {
        return FloatToStr(difference);
    }
    std::string mantissa;
    const int exponent = RoundedExponent(difference, mantissa);
    // Fixed notation where FloatToStr takes it (down to 10⁻⁴), else mantissa and exponent.
    if (exponent >= -4 && exponent < 15) {
        char buffer[64];
        // 0.0123 has exponent -2 and so four decimals; 12345 has exponent 4 and none, so all its
        // whole digits stay.
        std::snprintf(buffer, sizeof buffer, "%.*Lf", std::max(0, 2 - exponent), difference);
        return WithSeparator(buffer);
    }
    // to_string drops the zero printf pads the exponent with: 1.23e-07 becomes 1.23E-7.
    return WithSeparator(mantissa) + "E" + std::to_string(exponent);
}

// The argument has been moved from by the time m_shown is built, so its size is taken from
// m_results, which must stay declared before m_shown.
TConvergenceModel::TConvergenceModel(std::vector<TQuadRule> rules, QObject* parent)
    : QAbstractTableModel(parent), m_results(std::move(rules)),
      m_shown(m_results.Rules().size(), true) {}

void TConvergenceModel::Restart(const std::optional<TSeries>& series, std::int32_t n,
                                std::int32_t m) {
    // A reset makes the views drop their indexes and selection. m_shown is not touched, so the
    // choice of rules outlasts a new run.
    beginResetModel();
    m_results.Restart(series, n, m);
    endResetModel();
}

void TConvergenceModel::RestartFunction(long double exact, bool reference) {
    beginResetModel();
    m_results.RestartFunction(exact, reference);
    endResetModel();
}

void TConvergenceModel::Append(const TConvergenceRow& row) {
    const int at = static_cast<int>(Rows().size());
    // Qt wants the place of the new row announced before the row exists; the old row count is that
    // place.
    beginInsertRows({}, at, at);
    m_results.Append(row);
    endInsertRows();
    // An order sits in the later row of its pair: the rows before stay as they are.
}

std::string TConvergenceModel::HandedOverTo(std::size_t row, TQuadRule rule) const {
    const std::optional<TRuleRan> ran = m_results.HandedOverTo(row, rule);
    return ran ? RanRuleText(*ran).toStdString() : std::string();
}

std::string TConvergenceModel::Text(std::size_t row, int column) const {
    if (column == 0) {
        return IntToStr(Rows()[row].Intervals);
    }
    // With four quantities per rule, column 6 gives 5 / 4 = 1, the second rule, and 5 % 4 = 1, its
    // Error.
    const TQuadRule rule = Rules()[static_cast<std::size_t>((column - 1) / kQuantities)];
    const auto quantity = static_cast<TQuantity>((column - 1) % kQuantities);
    // Tested before value, difference or order is read. The hand-over column stays empty here, as
    // a dash would look like a rule's name.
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
        // The first row has no row before it to form an order with, so its cell is empty; a later
        // row without an order gets the dash.
        return order ? OrderText(*order) : row == 0 ? std::string() : kUndefinedOrder;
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
    // Indexed by TQuantity, so the names must keep the order of its enumerators. The macro only
    // marks a text for translation; the lookup happens at the return below.
    static const char* const kQuantityNames[kQuantities] = {
        "V", "V − E", QT_TRANSLATE_NOOP("TConvergenceModel", "порядок p"),
        QT_TRANSLATE_NOOP("TConvergenceModel", "выполнено")};
    // Against a computed reference the difference says so.
    static const char* const kAgainstReference =
        QT_TRANSLATE_NOOP("TConvergenceModel", "V − опорное");
    const TQuadRule rule = Rules()[static_cast<std::size_t>((column - 1) / kQuantities)];
    const int quantity = (column - 1) % kQuantities;
    const bool againstReference =
        m_results.Reference() && quantity == static_cast<int>(TQuantity::Error);
    return (RuleText(rule) + "\n" +
            QCoreApplication::translate("TConvergenceModel", againstReference
                                                                 ? kAgainstReference
                                                                 : kQuantityNames[quantity]))
        .toStdString();
}

QString TConvergenceModel::CopyText(const QModelIndexList& indexes) const {
    // The rows and columns with a selected cell, in order: hidden columns, which have none,
    // are left out; an unselected cell among them stays empty.
    std::set<int> rows, columns;
    // A selection need not be a rectangle, so the pairs tell which crossings of the collected rows
    // and columns were really selected.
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
            // The tab is written for an unselected cell too, which keeps the fields aligned: a
            // selected in column 1 of one row and b in column 3 of the next give "a, tab" and
            // "tab, b".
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

std::vector<std::vector<std::string>> TConvergenceModel::CsvRows() const {
    // The header comes first, and SaveCsv relies on it being there.
    std::vector<std::vector<std::string>> rows = {m_results.Columns()};
    const TConvergenceSubject subject = m_results.Subject();
    const std::string n = subject.N ? IntToStr(*subject.N) : std::string();
    const std::string m = subject.M ? IntToStr(*subject.M) : std::string();
    const std::string exact = ShortestText(Exact());
    for (const TConvergenceRecord& record : m_results.Records()) {
        // The five cells that identify the record; both branches below add five more, so each row
        // has ten. The reference stays valid because rows grows again only in the next pass.
        std::vector<std::string>& cells = rows.emplace_back(std::vector<std::string>{
            subject.Series, n, m, IntToStr(record.Intervals), QuadRuleInfo(record.Rule).Key});
        if (!record.Ran) {
            // The exact value belongs to the subject, not to the rule, so it is written even when
            // the rule did not run.
            cells.insert(cells.end(), {"", "", exact, "", ""});
            continue;
        }
        cells.insert(cells.end(),
                     {record.RuleRan ? RuleRanKey(*record.RuleRan) : std::string(),
                      ShortestText(record.Value), exact, ShortestText(record.Difference),
                      record.Order ? ShortestText(*record.Order) : std::string()});
    }
    return rows;
}

void TConvergenceModel::SaveCsv(const QString& path) const {
    const std::vector<std::vector<std::string>> rows = CsvRows();
    TCsvTable table;
    table.Columns = rows.front();
    table.Rows = rows.size() - 1;
    // Data row 0 is rows[1], since the header is counted apart. The lambda refers to the local
    // rows and must not outlive this call.
    table.Row = [&rows](std::size_t row, std::vector<TCsvCell>& cells) {
        for (std::size_t cell = 0; cell < cells.size(); ++cell) {
            cells[cell] = rows[row + 1][cell];
        }
    };
    ::SaveCsv(table, path);
}

int TConvergenceModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a cell has no children, so a valid parent has no rows or columns.
    return parent.isValid() ? 0 : static_cast<int>(Rows().size());
}

int TConvergenceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1 + static_cast<int>(Rules().size()) * kQuantities;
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
        // The hand-over column holds names and is aligned left; the numbers are aligned right.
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
