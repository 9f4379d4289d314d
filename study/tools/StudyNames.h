// The names the study windows give the series and the rules, in the user's language. The main
// window has its own spelling of the rules (RuleCaption) and the command line their keys; the
// study windows, which are new, spell the names properly: "Симпсона", "Радемахера".
#pragma once

#include "Orthogonality.h"
#include "Quadrature.h"

#include <QString>

#include <optional>

QString SeriesText(TSeries series);
// "без ряда" where there is none.
QString SeriesText(const std::optional<TSeries>& series);
QString RuleText(TQuadRule rule);
// The name of the rule that ran, with "без концов" for a rule that left out its end nodes.
QString RanRuleText(const TRuleRan& ran);
