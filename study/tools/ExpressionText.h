// The messages of typed expressions (numerics' EExpressionError) in the user's language: the
// numerics build them from Russian forms, which are translated here and filled in again.
#pragma once

#include "Expression.h"

#include <QString>

#include <exception>

QString ExpressionErrorText(const EExpressionError& error);

// The error of a run with a typed expression's fault in the user's language (an Exception with
// the translated message), for the default error box, which would show the Russian one; any
// other error as it is.
std::exception_ptr WithExpressionText(const std::exception_ptr& error);
