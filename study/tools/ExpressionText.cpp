/*
 * Puts the faults of typed expressions into the user's language. An EExpressionError carries its
 * form with the places %1, %2 still open and its arguments apart, so ExpressionErrorText
 * translates the form first and fills it afterwards. The list of forms is not read here at run
 * time: it marks the texts for the catalogue, under the same context "Expression" that the lookup
 * names, and the two must stay equal. WithExpressionText does the same for an error held as an
 * exception pointer and builds on ExpressionErrorText.
 */
#include "ExpressionText.h"

#include "Language.h"

#include <QtGlobal>

namespace {

// The forms of Expression.cpp and OwnIntegrand.cpp, for the catalogue; a test checks that every
// form the numerics can raise has its translation.
[[maybe_unused]] const char* const kForms[] = {
    QT_TRANSLATE_NOOP("Expression", "пустое выражение"),
    QT_TRANSLATE_NOOP("Expression", "выражение длиннее %1 знаков"),
    QT_TRANSLATE_NOOP("Expression", "вложенность глубже %1 уровней в столбце %2"),
    QT_TRANSLATE_NOOP("Expression", "нет «)» в столбце %1"),
    QT_TRANSLATE_NOOP("Expression", "лишняя «)» в столбце %1"),
    QT_TRANSLATE_NOOP("Expression", "непонятный знак «%1» в столбце %2"),
    QT_TRANSLATE_NOOP("Expression", "ожидалось число, x, имя или «(» в столбце %1"),
    QT_TRANSLATE_NOOP("Expression", "ожидался знак действия в столбце %1"),
    QT_TRANSLATE_NOOP("Expression", "неизвестное имя «%1» в столбце %2"),
    QT_TRANSLATE_NOOP("Expression", "«%1» — функция, нужны скобки: %1(…) (столбец %2)"),
    QT_TRANSLATE_NOOP("Expression", "«%1» — не функция (столбец %2)"),
    QT_TRANSLATE_NOOP("Expression", "«%1» принимает аргументов: %2 (столбец %3)"),
    QT_TRANSLATE_NOOP("Expression", "неполное число в столбце %1"),
    QT_TRANSLATE_NOOP("Expression", "число вне диапазона в столбце %1"),
    QT_TRANSLATE_NOOP("Expression", "индекс «%1» не должен зависеть от x (столбец %2)"),
    QT_TRANSLATE_NOOP("Expression",
                      "индекс «%1» должен быть целым числом от 0 до 2147483647 (столбец %2)"),
    QT_TRANSLATE_NOOP("Expression", "десятичный разделитель — точка (столбец %1)"),
    QT_TRANSLATE_NOOP("Expression", "значение не должно зависеть от x"),
    QT_TRANSLATE_NOOP("Expression", "%1 от отрицательного числа при x = %2"),
    QT_TRANSLATE_NOOP("Expression", "%1 от нуля при x = %2"),
    QT_TRANSLATE_NOOP("Expression", "деление на ноль при x = %1"),
    QT_TRANSLATE_NOOP("Expression", "%1: аргумент вне области определения при x = %2"),
    QT_TRANSLATE_NOOP("Expression", "%1: бесконечное значение при x = %2"),
    QT_TRANSLATE_NOOP("Expression", "%1: переполнение при x = %2"),
    QT_TRANSLATE_NOOP("Expression", "%1: недопустимая операция (столбец %2)"),
    QT_TRANSLATE_NOOP("Expression", "%1: бесконечное значение (столбец %2)"),
    QT_TRANSLATE_NOOP("Expression", "%1: переполнение (столбец %2)"),
    QT_TRANSLATE_NOOP("Expression",
                      "опорное значение не вычисляется: интеграл не сходится к конечному числу"),
};

} // namespace

QString ExpressionErrorText(const EExpressionError& error) {
    // The form itself is the lookup key: "деление на ноль при x = %1" is looked up with its %1 in
    // place, and the argument goes in only afterwards.
    const std::string form = Translate("Expression", error.Form()).toStdString();
    return QString::fromStdString(FillExpressionForm(form, error.Arguments()));
}

std::exception_ptr WithExpressionText(const std::exception_ptr& error) {
    // Null means there was no error, and std::rethrow_exception must not be given a null pointer.
    if (!error) {
        return error;
    }
    try {
        // An exception pointer does not tell its type, so the error is thrown again and sorted by
        // the handlers.
        std::rethrow_exception(error);
    } catch (const EExpressionError& fault) {
        // The result is a plain Exception: the form and the arguments are gone, so code that needs
        // them must take them before this call.
        return std::make_exception_ptr(Exception(ExpressionErrorText(fault).toStdString()));
    } catch (...) {
        // The same pointer goes back, so the error keeps its type and its message.
        return error;
    }
}
