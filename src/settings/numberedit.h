#pragma once

#include "settings/numberfield.h"

#include <QSpinBox>

// A number field: the text is read as the integer it holds (Min when it holds none), and a
// value outside the range is pulled to the nearer bound when the field loses the focus.
class NumberEdit : public QSpinBox {
    Q_OBJECT
  public:
    explicit NumberEdit(const NumberSpec& range, QWidget* parent = nullptr);

    const NumberSpec& range() const { return m_range; }

  protected:
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;

  private:
    NumberSpec m_range;
};
