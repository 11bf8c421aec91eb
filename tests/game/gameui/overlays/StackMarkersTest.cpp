// The marks under stacked units: one counter's edge per unit below the top one, at most three,
// the number of units beside the pile, none for a hex of one unit, redrawn only when the stacks
// change.
#include "gameui/overlays/StackMarkers.h"

#include "2d/DrawNode.h"
#include "2d/Label.h"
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

// Eleven units look like four counters; the number beside the pile tells them apart. It stands
// right of the lowest counter's edge, clear of every counter drawn, level with the pile's top.
TEST(StackMarkers, TheCountOfUnitsStandsBesideThePile)
{
    ax::Node* parent = ax::Node::create();
    parent->retain();
    {
        gameui::StackMarkers markers(*parent, ax::Size(20.0f, 10.0f), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12.0f);
        markers.show({{{100.0f, 100.0f}, 11}, {{200.0f, 100.0f}, 2}, {{300.0f, 100.0f}, 1}});
        const auto& node = *dynamic_cast<const ax::DrawNode*>(parent->getChildren().front());
        float right = -1e9f;
        for (const auto& v : node.getVertices())
            if (v.vertices.x < 150.0f)
                right = std::max(right, v.vertices.x);
        const std::vector<ax::Vec2> places = markers.countPlaces();
        ASSERT_EQ(places.size(), 2u) << "the lone unit has no count";
        EXPECT_GT(places[0].x, right) << "right of the eleven's pile";
        EXPECT_FLOAT_EQ(places[0].y, 105.0f) << "level with the top counter's top";
        EXPECT_LT(places[1].x - 200.0f, places[0].x - 100.0f) << "a pile of two shows one edge, so its count stands nearer";
        std::vector<std::string> texts;
        for (const ax::Node* child : node.getChildren())
            if (const auto* label = dynamic_cast<const ax::Label*>(child))
                texts.push_back(std::string(label->getString()));
        if (texts.empty())
            GTEST_SKIP() << "the font DejaVu Sans is not installed (Debian package fonts-dejavu-core)";
        EXPECT_EQ(texts, (std::vector<std::string>{"11", "2"}));
        markers.show({{{100.0f, 100.0f}, 12}});
        texts.clear();
        for (const ax::Node* child : node.getChildren())
            texts.push_back(std::string(dynamic_cast<const ax::Label*>(child)->getString()));
        EXPECT_EQ(texts, (std::vector<std::string>{"12"})) << "the old counts go with the old stacks";
    }
    parent->release();
}

} // namespace stack_markers_test
