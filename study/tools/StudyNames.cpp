#include "StudyNames.h"

#include "Language.h"

// A switch rather than a table: a new series or rule without a name does not compile quietly.
// Through the loaded catalogues rather than the application's translators: the command line
// names the rule that ran with no application.
namespace {
QString Name(const char* text) {
    return Translate("StudyNames", text);
}
} // namespace

QString SeriesText(TSeries series) {
    switch (series) {
    case TSeries::Sine:
        return Name(QT_TRANSLATE_NOOP("StudyNames", "SIN - ряда Фурье"));
    case TSeries::Cosine:
        return Name(QT_TRANSLATE_NOOP("StudyNames", "COS - ряда Фурье"));
    case TSeries::Legendre:
        return Name(QT_TRANSLATE_NOOP("StudyNames", "Полиномов Лежандра"));
    case TSeries::Chebyshev:
        return Name(QT_TRANSLATE_NOOP("StudyNames", "Полиномов Чебышева"));
    case TSeries::SquareWave:
        return Name(QT_TRANSLATE_NOOP("StudyNames", "Ряда Радемахера"));
    }
    return {};
}

QString SeriesText(const std::optional<TSeries>& series) {
    return series ? SeriesText(*series) : Name(QT_TRANSLATE_NOOP("StudyNames", "без ряда"));
}

QString RuleText(TQuadRule rule) {
    switch (rule) {
    case TQuadRule::Trapezoid:
        return Name(QT_TRANSLATE_NOOP("StudyNames", "Трапеций"));
    case TQuadRule::Simpson:
        return Name(QT_TRANSLATE_NOOP("StudyNames", "Симпсона"));
    case TQuadRule::SMSS:
        return Name(QT_TRANSLATE_NOOP("StudyNames", "SMSS-Симпсона"));
    case TQuadRule::LMMR:
        return Name(QT_TRANSLATE_NOOP("StudyNames", "LMMR-Симпсона"));
    case TQuadRule::GaussLegendre:
        return Name(QT_TRANSLATE_NOOP("StudyNames", "Гаусса–Лежандра"));
    case TQuadRule::GaussChebyshev:
        return Name(QT_TRANSLATE_NOOP("StudyNames", "Гаусса–Чебышёва"));
    case TQuadRule::ClenshawCurtis:
        return Name(QT_TRANSLATE_NOOP("StudyNames", "Кленшоу–Кёртиса"));
    }
    return {};
}

QString RanRuleText(const TRuleRan& ran) {
    return ran.WithoutEnds
               ? Name(QT_TRANSLATE_NOOP("StudyNames", "%1 без концов")).arg(RuleText(ran.Rule))
               : RuleText(ran.Rule);
}
