#pragma once

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;
class QScrollBar;
class QToolButton;
class QWidget;

// The controls and the grid the main window's groups are built of, so that every group
// looks and lines up the same.
namespace pagecontrols {

// Caption in the first column, field in the second, an optional button in the third.
class Rows {
  public:
    explicit Rows(QGroupBox* group);

    QGridLayout* grid() const { return m_grid; }

    void add(const QString& caption, QWidget* field, QWidget* extra = nullptr);
    // A switch in the caption column that governs the field beside it.
    void add(QCheckBox* governing, QWidget* field);
    void add(const QString& caption, QLayout* fields);
    void skip(int count) { m_row += count; }
    void addWide(QWidget* widget);
    void addWide(QLayout* layout);
    // A control whose caption stands to its right.
    void addTrailing(QWidget* field, const QString& caption);

  private:
    QGridLayout* m_grid;
    int m_row = 0;
};

QPushButton* button(const char* name, const QString& caption);
// The small "..." button beside a file name.
QToolButton* speedButton(const char* name);
QScrollBar* slider(const char* name, int max);
// A right-aligned text as wide as `widest`, beside a slider.
QLabel* displayText(const char* name, const QString& widest);
// A place for a group another subsystem builds: a QVBoxLayout with zero margins.
QWidget* slot(const char* name);
// `first`, then the numbers from `from` to `to`.
QStringList numbered(const QString& first, int from, int to);
// Offers the first `count` items of a choice; the others are hidden and cannot be chosen.
void offerItems(QComboBox* box, int count);

} // namespace pagecontrols
