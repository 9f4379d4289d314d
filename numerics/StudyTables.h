// The tables the study windows save and the command line writes, as numbers: one definition of
// their columns and rows for both.
#pragma once

#include "GramMatrix.h"
#include "Polynomials.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The Gram matrix in long form, one row per pair, row N after row N − 1:
// N,M,value,exact,difference.
std::vector<std::string> GramMatrixColumns();
struct TGramEntry {
    std::int32_t N = 0;
    std::int32_t M = 0;
    long double Value = 0;
    long double Exact = 0;
    long double Difference = 0; // Value − Exact
};
// Row `row` of the long form, for row < Order()².
TGramEntry GramMatrixEntry(const TGramMatrix& matrix, std::size_t row);

// A family's table: x, then P1 … PN (Legendre) or T1 … TN (Chebyshev); a row is x and
// FamilyRow's values there.
std::vector<std::string> FamilyColumns(TFamily family, std::int32_t members);
