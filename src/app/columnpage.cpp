#include "app/columnpage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The page's row of columns, which measures its groups only once the page is polished, as
// the page does (a scroll area asks it while taking the page).
class ColumnRow : public QHBoxLayout {
  public:
    using QHBoxLayout::QHBoxLayout;
    bool hasHeightForWidth() const override {
        return parentWidget()->testAttribute(Qt::WA_WState_Polished) &&
               QHBoxLayout::hasHeightForWidth();
    }
};

} // namespace

ColumnPage::ColumnPage(const QList<QList<QWidget*>>& columns, QWidget* parent)
    : QWidget(parent), m_row(new ColumnRow(this)), m_designed(columns) {
    fitWidth();
}

QSize ColumnPage::sizeHint() const {
    return testAttribute(Qt::WA_WState_Polished) ? QWidget::sizeHint() : QSize();
}

QSize ColumnPage::minimumSizeHint() const {
    return testAttribute(Qt::WA_WState_Polished) ? QWidget::minimumSizeHint() : QSize();
}

void ColumnPage::setHolds(QWidget* group, bool holds) {
    if (holds == !m_away.contains(group))
        return;
    if (holds)
        m_away.removeAll(group);
    else
        m_away.append(group);
    fitWidth(m_width);
}

int ColumnPage::widthOf(const QList<QList<QWidget*>>& columns) const {
    const QMargins margins = m_row->contentsMargins();
    int width = margins.left() + margins.right() + m_row->spacing() * int(columns.size() - 1);
    for (const QList<QWidget*>& column : columns) {
        int widest = 0;
        for (const QWidget* group : column)
            widest = std::max(widest, group->sizeHint().width());
        width += widest;
    }
    return width;
}

void ColumnPage::fitWidth(int width) {
    m_width = width;
    QList<QList<QWidget*>> designed;
    QList<QWidget*> groups;
    for (const QList<QWidget*>& column : m_designed) {
        QList<QWidget*> kept;
        for (QWidget* group : column) {
            if (!m_away.contains(group))
                kept.append(group);
        }
        if (!kept.isEmpty())
            designed.append(kept);
        groups.append(kept);
    }
    // Unbounded, the page takes its columns as designed without measuring its groups: before
    // the window is polished their sizes would be measured for nothing.
    if (width == std::numeric_limits<int>::max() || widthOf(designed) <= width) {
        arrange(designed);
        return;
    }
    const int spacing = m_row->spacing();
    const auto tallest = [spacing](const QList<QList<QWidget*>>& columns) {
        int most = 0;
        for (const QList<QWidget*>& column : columns) {
            int height = 0;
            for (const QWidget* group : column)
                height += group->sizeHint().height() + (height ? spacing : 0);
            most = std::max(most, height);
        }
        return most;
    };
    // Every split in reading order is tried, as a page holds a handful of groups.
    for (int count = std::min(int(m_designed.size()) - 1, int(groups.size())); count > 1; --count) {
        QList<QList<QWidget*>> best;
        QList<QList<QWidget*>> split;
        const std::function<void(int)> search = [&](int from) {
            if (int(split.size()) == count - 1) {
                split.append(groups.mid(from));
                if (widthOf(split) <= width && (best.isEmpty() || tallest(split) < tallest(best)))
                    best = split;
                split.removeLast();
                return;
            }
            const int left = count - 1 - int(split.size()); // columns still to begin
            for (int to = from + 1; to <= int(groups.size()) - left; ++to) {
                split.append(groups.mid(from, to - from));
                search(to);
                split.removeLast();
            }
        };
        search(0);
        if (!best.isEmpty()) {
            arrange(best);
            return;
        }
    }
    arrange({groups});
}

void ColumnPage::arrange(const QList<QList<QWidget*>>& columns) {
    // Stacks made anew would have the window measure the whole page again.
    if (columns == m_shown && m_row->count() == columns.size())
        return;
    m_shown = columns;
    // The stacks go; the groups stay, and are added anew below.
    while (QLayoutItem* item = m_row->takeAt(0)) {
        if (QLayout* stack = item->layout()) {
            while (QLayoutItem* inner = stack->takeAt(0))
                delete inner;
        }
        delete item;
    }
    for (const QList<QWidget*>& column : columns) {
        auto* stack = new QVBoxLayout;
        for (QWidget* group : column)
            stack->addWidget(group);
        stack->addStretch(1);
        m_row->addLayout(stack);
    }
}
