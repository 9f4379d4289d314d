// The names the study windows give the series and the rules, in the user's language. The
// numerics' tables keep their own texts (the main window's spelling and the command line's keys);
// the study windows, which are new, spell the names properly: "Симпсона", "Радемахера".
#pragma once

#include "Orthogonality.h"
#include "Quadrature.h"

#include <QString>

#include <optional>
#include <string>

QString SeriesText(TSeries series);
// "без ряда" where there is none.
QString SeriesText(const std::optional<TSeries>& series);
QString RuleText(TQuadRule rule);
// The name of the rule a result names (a rule's ResultName, also "… без концов" for a rule that
// left out its end nodes); a name it does not know, as it is.
QString RanRuleText(const std::string& resultName);
