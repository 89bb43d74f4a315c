#pragma once

#include <QList>
#include <QWidget>

#include <limits>

class QHBoxLayout;

// A page of groups in columns, each column top-aligned so that the groups keep their
// natural height. Where the columns as designed are wider than the room, the page takes
// fewer: the groups in reading order, split where the page fits and its tallest column is
// least.
class ColumnPage : public QWidget {
  public:
    explicit ColumnPage(const QList<QList<QWidget*>>& columns, QWidget* parent = nullptr);

    int columns() const { return int(m_shown.size()); }
    // Lays the groups out for a page at most `width` wide, or in a single column where even
    // that is wider.
    void fitWidth(int width = std::numeric_limits<int>::max());
    // Takes `group` out of the page, or puts it back at its place among the others.
    void setHolds(QWidget* group, bool holds);

    // Until polished with its window the page has no size of its own: its fonts and style,
    // and the controls put into its slots, are not final, and a size measured then is
    // measured for nothing.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    int widthOf(const QList<QList<QWidget*>>& columns) const;
    void arrange(const QList<QList<QWidget*>>& columns);

    QHBoxLayout* m_row;
    QList<QList<QWidget*>> m_designed;
    QList<QList<QWidget*>> m_shown;
    QList<QWidget*> m_away;
    int m_width = std::numeric_limits<int>::max();
};
