#include "StudyNames.h"

#include <QCoreApplication>

// A switch rather than a table: a new series or rule without a name does not compile quietly.
QString SeriesText(TSeries series) {
    switch (series) {
    case TSeries::Sine:
        return QCoreApplication::translate("StudyNames", "SIN - ряда Фурье");
    case TSeries::Cosine:
        return QCoreApplication::translate("StudyNames", "COS - ряда Фурье");
    case TSeries::Legendre:
        return QCoreApplication::translate("StudyNames", "Полиномов Лежандра");
    case TSeries::Chebyshev:
        return QCoreApplication::translate("StudyNames", "Полиномов Чебышева");
    case TSeries::SquareWave:
        return QCoreApplication::translate("StudyNames", "Ряда Радемахера");
    }
    return {};
}

QString SeriesText(const std::optional<TSeries>& series) {
    return series ? SeriesText(*series) : QCoreApplication::translate("StudyNames", "без ряда");
}

QString RuleText(TQuadRule rule) {
    switch (rule) {
    case TQuadRule::Trapezoid:
        return QCoreApplication::translate("StudyNames", "Трапеций");
    case TQuadRule::Simpson:
        return QCoreApplication::translate("StudyNames", "Симпсона");
    case TQuadRule::SMSS:
        return QCoreApplication::translate("StudyNames", "SMSS-Симпсона");
    case TQuadRule::LMMR:
        return QCoreApplication::translate("StudyNames", "LMMR-Симпсона");
    case TQuadRule::GaussLegendre:
        return QCoreApplication::translate("StudyNames", "Гаусса–Лежандра");
    case TQuadRule::GaussChebyshev:
        return QCoreApplication::translate("StudyNames", "Гаусса–Чебышёва");
    case TQuadRule::ClenshawCurtis:
        return QCoreApplication::translate("StudyNames", "Кленшоу–Кёртиса");
    }
    return {};
}

QString RanRuleText(const TRuleRan& ran) {
    return ran.WithoutEnds
               ? QCoreApplication::translate("StudyNames", "%1 без концов").arg(RuleText(ran.Rule))
               : RuleText(ran.Rule);
}
