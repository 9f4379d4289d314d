/*
 * A line edit that checks its text against an integer range and shows the verdict in its
 * background. Value is the one place that parses; UpdateColor and Read both rely on it, so the
 * color and the refusal agree. A change of the text or of the range ends in UpdateColor.
 */
#include "IntField.h"

#include "Dialogs.h"

#include <QCoreApplication>
#include <QPalette>

namespace {

// The color the main window gives an edit it cannot read.
const QColor kUnreadable(240, 127, 127);

} // namespace

TIntField::TIntField(const QString& name, std::int32_t minimum, std::int32_t maximum,
                     std::int32_t value, QWidget* parent)
    : QLineEdit(parent), m_name(name), m_minimum(minimum), m_maximum(maximum) {
    setAccessibleName(name);
    // Two spare digits are added: a maximum of 100 gets the width of "10000".
    setAlignment(Qt::AlignRight);
    // Room for the widest value of the range.
    setMinimumWidth(fontMetrics().horizontalAdvance(QString::number(maximum) + "00"));
    UpdateToolTip();
    connect(this, &QLineEdit::textChanged, this, [this] { UpdateColor(); });
    setValue(value);
}

void TIntField::setValue(std::int32_t value) {
    setText(QString::number(value));
    // setText sends no textChanged when the text stays the same, so the color is set here as well.
    UpdateColor();
}

void TIntField::SetMinimum(std::int32_t minimum) {
    m_minimum = minimum;
    UpdateToolTip();
    UpdateColor();
}

void TIntField::SetMaximum(std::int32_t maximum) {
    m_maximum = maximum;
    UpdateToolTip();
    UpdateColor();
}

void TIntField::UpdateToolTip() {
    setToolTip(QCoreApplication::translate("TIntField", "Целое число от %1 до %2")
                   .arg(m_minimum)
                   .arg(m_maximum));
}

std::optional<std::int32_t> TIntField::Value() const {
    bool ok = false;
    // Read as 64 bits, so 3000000000 parses and then fails the range test; a number too long even
    // for that clears ok. After the test the cast loses nothing.
    const qlonglong value = text().trimmed().toLongLong(&ok, 10);
    if (!ok || value < m_minimum || value > m_maximum) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::string TIntField::RangeMessage() const {
    return QCoreApplication::translate("TIntField", "Необходимо: «%1» — целое число от %2 до %3")
        .arg(m_name)
        .arg(m_minimum)
        .arg(m_maximum)
        .toStdString();
}

std::optional<std::int32_t> TIntField::Read() {
    const std::optional<std::int32_t> value = Value();
    if (!value) {
        setFocus();
        selectAll();
        ShowMessage(RangeMessage());
    }
    return value;
}

void TIntField::UpdateColor() {
    QPalette colors = palette();
    // The normal color comes from a default palette, since the field's own may already hold the
    // red.
    colors.setColor(QPalette::Base, Value() ? QPalette().color(QPalette::Base) : kUnreadable);
    setPalette(colors);
}
