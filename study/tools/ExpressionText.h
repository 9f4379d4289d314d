// The messages of typed expressions (numerics' EExpressionError) in the user's language: the
// numerics build them from Russian forms, which are translated here and filled in again.
#pragma once

#include "Expression.h"

#include <QString>

QString ExpressionErrorText(const EExpressionError& error);
