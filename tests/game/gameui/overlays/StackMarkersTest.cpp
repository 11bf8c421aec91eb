// The marks under stacked units: one counter's edge per unit below the top one, at most three,
// none for a hex of one unit, redrawn only when the stacks change.
#include "gameui/overlays/StackMarkers.h"

#include "2d/DrawNode.h"
#include "base/Node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace stack_markers_test {

using Stack = gameui::StackMarkers::Stack;

struct Marked {
    Marked() : parent(ax::Node::create()), markers(*parent, ax::Size(20.0f, 10.0f)) { parent->retain(); }
    ~Marked() { parent->release(); }
    const ax::DrawNode& node() const { return *dynamic_cast<const ax::DrawNode*>(parent->getChildren().front()); }
    // Two triangles fill each counter drawn, its border four more pairs.
    size_t countersDrawn() const { return node().getVertices().size() / (3 * 2 * 5); }

    ax::Node* parent;
    gameui::StackMarkers markers;
};

TEST(StackMarkers, OneCounterEdgePerUnitBelowTheTopOneAtMostThree)
{
    const struct {
        const char* name;
        std::vector<Stack> stacks;
        size_t counters;
    } cases[] = {
        {"no stacks", {}, 0},
        {"a lone unit", {{{10.0f, 10.0f}, 1}}, 0},
        {"two units", {{{10.0f, 10.0f}, 2}}, 1},
        {"three units and a lone one", {{{10.0f, 10.0f}, 3}, {{50.0f, 10.0f}, 1}}, 2},
        {"six units", {{{10.0f, 10.0f}, 6}}, static_cast<size_t>(gameui::StackMarkers::kMostShownBelow)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Marked m;
        ASSERT_EQ(m.parent->getChildrenCount(), 1u) << "the marks are drawn in the parent given";
        m.markers.show(c.stacks);
        EXPECT_EQ(m.countersDrawn(), c.counters);
        EXPECT_EQ(m.markers.marked().size(), c.counters > 0 ? 1u : 0u);
    }
}

// The counters below stand down and right of the top one, each further than the one above it.
TEST(StackMarkers, TheCountersBelowPeekOutDownAndRight)
{
    Marked m;
    m.markers.show({{{100.0f, 100.0f}, 3}});
    float minX = 1e9f, maxY = -1e9f, maxX = -1e9f, minY = 1e9f;
    for (const auto& v : m.node().getVertices()) {
        minX = std::min(minX, v.vertices.x);
        maxX = std::max(maxX, v.vertices.x);
        minY = std::min(minY, v.vertices.y);
        maxY = std::max(maxY, v.vertices.y);
    }
    EXPECT_GT(minX, 90.0f) << "nothing left of the top counter";
    EXPECT_LT(maxY, 105.0f + 1.0f) << "nothing above it";
    EXPECT_GT(maxX, 110.0f) << "an edge right of it";
    EXPECT_LT(minY, 95.0f) << "and below it";
}

TEST(StackMarkers, TheSameStacksAreNotDrawnAgain)
{
    Marked m;
    const std::vector<Stack> stacks{{{10.0f, 10.0f}, 2}};
    m.markers.show(stacks);
    const size_t drawn = m.node().getVertices().size();
    m.markers.show(stacks);
    EXPECT_EQ(m.node().getVertices().size(), drawn);
    m.markers.show({});
    EXPECT_TRUE(m.node().getVertices().empty()) << "the stack broke up";
}

} // namespace stack_markers_test
