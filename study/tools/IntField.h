// An integer input of a tool window that never changes what was typed: the text stays as the
// user left it, the field turns red while it is not an integer in its range, and Read refuses it
// with a box naming the field and its range, as the main window does with its edits.
#pragma once

#include <QLineEdit>
#include <QString>

#include <cstdint>
#include <optional>

class TIntField : public QLineEdit {
  public:
    // The name is the field's label, as the box and assistive tools give it.
    TIntField(const QString& name, std::int32_t minimum, std::int32_t maximum, std::int32_t value,
              QWidget* parent = nullptr);

    std::int32_t minimum() const { return m_minimum; }
    std::int32_t maximum() const { return m_maximum; }
    void setValue(std::int32_t value);
    // A new lower end of the range: the text stays, and turns red if it falls outside.
    void SetMinimum(std::int32_t minimum);
    // Likewise the upper end.
    void SetMaximum(std::int32_t maximum);
    // The value shown when it is an integer in the range; nothing otherwise.
    std::optional<std::int32_t> Value() const;
    // The value shown, or nothing after a box that names the field and its range (the field
    // takes the focus).
    std::optional<std::int32_t> Read();
    // The box's text for this field.
    std::string RangeMessage() const;

  private:
    void UpdateColor();
    void UpdateToolTip();

    QString m_name;
    std::int32_t m_minimum;
    std::int32_t m_maximum;
};
