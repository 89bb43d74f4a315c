#include "app/columnpage.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A group of a fixed size: the page reads only its size hint.
class Group : public QWidget {
  public:
    Group(int width, int height) : m_size(width, height) {}
    QSize sizeHint() const override { return m_size; }

  private:
    QSize m_size;
};

struct Page {
    std::vector<Group*> groups;
    std::unique_ptr<ColumnPage> page;

    // Groups 0..n-1 of the given sizes, in the designed columns.
    Page(const std::vector<QSize>& sizes, const std::vector<int>& columnOf) {
        QList<QList<QWidget*>> columns;
        for (size_t i = 0; i < sizes.size(); ++i) {
            groups.push_back(new Group(sizes[i].width(), sizes[i].height()));
            while (int(columns.size()) <= columnOf[i])
                columns.append(QList<QWidget*>());
            columns[columnOf[i]].append(groups.back());
        }
        page = std::make_unique<ColumnPage>(columns);
        page->layout()->setContentsMargins(0, 0, 0, 0);
        page->layout()->setSpacing(0);
    }
    // Which groups stand in each column, by number, top to bottom.
    std::vector<std::vector<int>> shown() const {
        std::vector<std::vector<int>> columns;
        QLayout* row = page->layout();
        for (int c = 0; c < row->count(); ++c) {
            columns.emplace_back();
            QLayout* stack = row->itemAt(c)->layout();
            for (int i = 0; i < stack->count(); ++i) {
                for (size_t g = 0; g < groups.size(); ++g) {
                    if (stack->itemAt(i)->widget() == groups[g])
                        columns.back().push_back(int(g));
                }
            }
        }
        return columns;
    }
};

using Columns = std::vector<std::vector<int>>;

TEST(ColumnPage, TakesFewerColumnsInReadingOrderOnlyWhereTheRoomIsNarrower) {
    // Three designed columns 300 wide: 0 | 1 2 | 3 4 5, heights below.
    const std::vector<QSize> sizes{{300, 400}, {300, 200}, {300, 100},
                                   {300, 150}, {300, 150}, {300, 100}};
    const std::vector<int> columnOf{0, 1, 1, 2, 2, 2};
    const struct {
        int width;
        Columns expected;
    } cases[] = {
        {900, {{0}, {1, 2}, {3, 4, 5}}}, // room for the design
        {899, {{0, 1}, {2, 3, 4, 5}}},   // 600 | 500 tall: the least tallest of two
        {600, {{0, 1}, {2, 3, 4, 5}}},   {599, {{0, 1, 2, 3, 4, 5}}},
        {10, {{0, 1, 2, 3, 4, 5}}}, // one column even where that is too wide
    };
    for (const auto& c : cases) {
        Page page(sizes, columnOf);
        page.page->fitWidth(c.width);
        EXPECT_EQ(page.shown(), c.expected) << "room " << c.width;
    }
}

TEST(ColumnPage, AWideGroupDecidesTheSplitThatFits) {
    // Group 1 is wide: two columns fit only where it stands alone beside narrow ones.
    Page page({{100, 100}, {500, 100}, {100, 300}, {100, 100}}, {0, 1, 2, 2});
    page.page->fitWidth(650);
    EXPECT_EQ(page.shown(), (Columns{{0, 1}, {2, 3}}));
    page.page->fitWidth(550);
    EXPECT_EQ(page.shown(), (Columns{{0, 1, 2, 3}}));
}

TEST(ColumnPage, AGroupTakenOutComesBackToItsPlace) {
    Page page({{100, 100}, {100, 100}, {100, 100}}, {0, 1, 1});
    page.page->setHolds(page.groups[1], false);
    EXPECT_EQ(page.shown(), (Columns{{0}, {2}}));
    page.page->setHolds(page.groups[1], true);
    EXPECT_EQ(page.shown(), (Columns{{0}, {1, 2}}));
    // Taken out while the page has fewer columns, it returns in reading order.
    page.page->fitWidth(150);
    page.page->setHolds(page.groups[0], false);
    EXPECT_EQ(page.shown(), (Columns{{1, 2}}));
    page.page->setHolds(page.groups[0], true);
    EXPECT_EQ(page.shown(), (Columns{{0, 1, 2}}));
}

} // namespace
