#include "wincontrollers/VisibleRows.h"

#include "ui/ScrollView.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace visiblerowstest {

using wincontrollers::VisibleRows;

using Bound = std::vector<std::pair<size_t, size_t>>;

// Scrolling a list of rows one way and back: a row still in view keeps its slot, a row coming into
// view takes the slot of one that left, and no more slots are made than rows were in view at once.
TEST(VisibleRowsTest, ARowKeepsItsSlotWhileShownAndNewRowsTakeTheFreedOnes)
{
    VisibleRows rows;
    const struct {
        size_t first;
        size_t last;
        Bound bound;
        size_t slots;
    } steps[] = {
        {0, 3, {{0, 0}, {1, 1}, {2, 2}}, 3},
        {0, 3, {}, 3},
        {1, 4, {{0, 3}}, 3},
        {3, 6, {{1, 4}, {2, 5}}, 3},
        {100, 102, {{0, 100}, {1, 101}}, 3},
        {0, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 4},
        {5, 5, {}, 4},
        {7, 3, {}, 4},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(rows.show(step.first, step.last), step.bound) << step.first << ".." << step.last;
        EXPECT_EQ(rows.slotCount(), step.slots) << step.first << ".." << step.last;
        for (size_t slot = 0; slot < rows.slotCount(); ++slot) {
            const size_t row = rows.rowOf(slot);
            EXPECT_TRUE(row == VisibleRows::kNone || (row >= step.first && row < step.last)) << slot;
        }
    }
    EXPECT_EQ(rows.rowOf(99), VisibleRows::kNone);
    rows.show(0, 2);
    rows.clear();
    EXPECT_EQ(rows.show(0, 2), (Bound{{0, 0}, {1, 1}})) << "after clear every row binds afresh";
}

// Rows laid out downwards (tops descending): those that reach into the band.
TEST(VisibleRowsTest, RowsInTheBandAreThoseThatReachIntoIt)
{
    // Five rows of height 10 from 50 down: [40, 50], [30, 40], ..., [0, 10].
    const std::vector<float> tops{50, 40, 30, 20, 10};
    const std::vector<float> heights(5, 10.0f);
    const struct {
        float bottom;
        float top;
        std::pair<size_t, size_t> rows;
    } cases[] = {
        {0, 50, {0, 5}},
        {35, 45, {0, 2}},
        {40, 40, {1, 1}},
        {12, 18, {3, 4}},
        {60, 80, {0, 0}},
        {-30, -10, {5, 5}},
        {-100, 100, {0, 5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wincontrollers::rowsInBand(tops, heights, c.bottom, c.top), c.rows) << c.bottom << ".." << c.top;
    EXPECT_EQ(wincontrollers::rowsInBand({}, {}, 0, 100), (std::pair<size_t, size_t>{0, 0}));
}

// A scroll view's rows: each frame binds only the rows that came into view, a frame whose view has
// not moved does nothing at all (what a frame costs does not grow with the list), and new rows
// bind afresh.
TEST(VisibleRowsTest, ScrolledRowsFollowTheView)
{
    auto* view = ax::ui::ScrollView::create();
    view->retain();
    view->setContentSize(ax::Size(100.0f, 25.0f));
    view->setInnerContainerSize(ax::Size(100.0f, 100000.0f));
    std::vector<float> tops(10000);
    for (size_t i = 0; i < tops.size(); ++i)
        tops[i] = 100000.0f - 10.0f * static_cast<float>(i);
    wincontrollers::ScrolledRows rows;
    rows.setRows(tops, std::vector<float>(tops.size(), 10.0f));
    Bound bound;
    std::vector<size_t> shown;
    const auto show = [&] {
        bound.clear();
        shown.clear();
        return rows.show(*view, [&](size_t slot, size_t row) { bound.emplace_back(slot, row); },
            [&](size_t, size_t row) { shown.push_back(row); });
    };
    // At the top: rows 0..2 reach into the 25 points seen.
    view->setInnerContainerPosition(ax::Vec2(0.0f, 25.0f - 100000.0f));
    ASSERT_TRUE(show());
    EXPECT_EQ(bound, (Bound{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_EQ(shown, (std::vector<size_t>{0, 1, 2}));
    EXPECT_FALSE(show()) << "a view that did not move costs nothing";
    EXPECT_TRUE(bound.empty() && shown.empty());
    view->setInnerContainerPosition(ax::Vec2(0.0f, 25.0f - 100000.0f + 10.0f));
    ASSERT_TRUE(show());
    EXPECT_EQ(bound, (Bound{{0, 3}})) << "only the row that came into view is bound";
    EXPECT_EQ(shown, (std::vector<size_t>{3, 1, 2}));
    view->setInnerContainerPosition(ax::Vec2(0.0f, 0.0f));
    ASSERT_TRUE(show());
    EXPECT_EQ(rows.slotCount(), 3u) << "the bottom of a list of 10,000 takes the same few slots";
    EXPECT_EQ(shown, (std::vector<size_t>{9997, 9998, 9999}));
    rows.setRows({100000.0f}, {10.0f});
    view->setInnerContainerPosition(ax::Vec2(0.0f, 25.0f - 100000.0f));
    ASSERT_TRUE(show());
    EXPECT_EQ(bound, (Bound{{0, 0}}));
    EXPECT_EQ(shown, (std::vector<size_t>{0, VisibleRows::kNone, VisibleRows::kNone}));
    view->release();
}

} // namespace visiblerowstest
