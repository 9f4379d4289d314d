/*
 * Turns a row number into one line of the Gram table, and a family with its size into column
 * headings.
 */
#include "StudyTables.h"

std::vector<std::string> GramMatrixColumns() {
    return {"N", "M", "value", "exact", "difference"};
}

TGramEntry GramMatrixEntry(const TGramMatrix& matrix, std::size_t row) {
    const std::size_t order = matrix.Order();
    TGramEntry entry;
    // Rows run by N first: with order 4, row 6 gives N = 1 and M = 2. The order must not be 0,
    // which would divide by zero.
    entry.N = static_cast<std::int32_t>(row / order);
    entry.M = static_cast<std::int32_t>(row % order);
    entry.Value = matrix.Value(entry.N, entry.M);
    entry.Exact = matrix.ExactValue(entry.N, entry.M);
    entry.Difference = entry.Value - entry.Exact;
    return entry;
}

std::vector<std::string> FamilyColumns(TFamily family, std::int32_t members) {
    std::vector<std::string> columns{"x"};
    for (std::int32_t k = 1; k <= members; ++k) {
        columns.push_back((family == TFamily::Legendre ? "P" : "T") + std::to_string(k));
    }
    return columns;
}
