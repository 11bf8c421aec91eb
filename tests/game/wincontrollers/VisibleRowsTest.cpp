#include "wincontrollers/VisibleRows.h"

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

} // namespace visiblerowstest
