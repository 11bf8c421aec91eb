// The nearest place where a box stands clear of others and on the screen.
#include "gameui/combat/ClearPlace.h"

#include "base/Node.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Places a box as near as possible to a wanted position without covering taken rectangles or
// leaving the screen, and measures what a view really draws. The first test runs a table of these
// cases through nearestClearPosition(). The second builds a small node tree and checks the two
// functions that measure a view and list its shown siblings.
struct Case {
    const char* what;
    ax::Vec2 wanted;
    // Relative to the position, so it may start below zero when something is drawn left of or
    // under the box.
    ax::Rect extent;
    std::vector<ax::Rect> taken;
    ax::Vec2 expected;
};

const ax::Rect kScreen(0.0f, 0.0f, 1000.0f, 800.0f);

TEST(ClearPlace, TheNearestClearPositionKeepsOutOfEverythingAndOnTheScreen)
{
    const ax::Rect box(0.0f, 0.0f, 100.0f, 200.0f);
    // For the button case, the box spans y 300 to 500 and the button 260 to 320: moving up costs
    // 20, left 120, right 180 and down 240, so y becomes 320. With texts at -80, clearing a right
    // edge at 350 needs x = 350 + 80 = 430.
    const Case cases[] = {
        {"nothing in the way", {400, 300}, box, {}, {400, 300}},
        {"off the right edge", {950, 300}, box, {}, {900, 300}},
        {"off the bottom", {400, -50}, box, {}, {400, 0}},
        {"a button below its middle: up over it", {400, 300}, box, {{380, 260, 200, 60}}, {400, 320}},
        {"a panel at its right: left of it", {400, 300}, box, {{450, 0, 550, 800}}, {350, 300}},
        {"texts left of its panel count", {400, 300}, ax::Rect(-80.0f, -30.0f, 180.0f, 230.0f),
            {{250, 250, 100, 100}}, {430, 300}},
        {"between two buttons, the nearer way out", {400, 300}, box,
            {{300, 280, 90, 40}, {420, 470, 90, 60}}, {400, 270}},
        {"nowhere clear: on the screen", {950, 700}, box, {{0, 0, 1000, 800}}, {900, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ax::Vec2 at = gameui::nearestClearPosition(c.wanted, c.extent, kScreen, c.taken);
        EXPECT_FLOAT_EQ(at.x, c.expected.x);
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
    }
}

// A view's extent holds its texts outside its panel; hidden texts and empty ones are passed over,
// and so are hidden siblings and those asked to be.
TEST(ClearPlace, TheDrawnExtentHoldsShownTextsAndTheSiblingsInTheWay)
{
    ax::Node* parent = ax::Node::create();
    // Nodes are created autoreleased; this reference keeps the tree alive until the release at the
    // end.
    parent->retain();
    ax::Node* panel = ax::Node::create();
    panel->setContentSize({100.0f, 200.0f});
    panel->setPosition(300.0f, 400.0f);
    parent->addChild(panel);
    const auto addText = [&](const char* words, ax::Vec2 at, bool shown) {
        ax::ui::Text* text = ax::ui::Text::create();
        text->setString(words);
        text->setAnchorPoint(ax::Vec2::ZERO);
        text->setPosition(at);
        text->setVisible(shown);
        panel->addChild(text);
        return text;
    };
    ax::ui::Text* outside = addText("Firing strength", {106.0f, 150.0f}, true);
    // Were it counted, this empty text would pull the left edge to -300, and the hidden one below
    // would pull the bottom to -400.
    addText("", {-300.0f, 0.0f}, true);
    addText("Hidden", {0.0f, -400.0f}, false);
    const ax::Rect extent = gameui::drawnExtent(*panel);
    EXPECT_FLOAT_EQ(extent.getMinX(), 0.0f);
    EXPECT_FLOAT_EQ(extent.getMinY(), 0.0f);
    // The text's width depends on the font, so it is read from the control.
    EXPECT_FLOAT_EQ(extent.getMaxX(), 106.0f + outside->getContentSize().width);
    EXPECT_FLOAT_EQ(extent.getMaxY(), 200.0f);

    ax::Node* button = ax::Node::create();
    button->setContentSize({50.0f, 40.0f});
    button->setPosition(10.0f, 20.0f);
    parent->addChild(button);
    ax::Node* hidden = ax::Node::create();
    hidden->setContentSize({50.0f, 40.0f});
    hidden->setVisible(false);
    parent->addChild(hidden);
    ax::Node* tooltip = ax::Node::create();
    tooltip->setContentSize({50.0f, 40.0f});
    parent->addChild(tooltip);
    // The tooltip is visible and is left out only because it is passed here; the panel itself is
    // not listed either.
    const std::vector<ax::Rect> boxes = gameui::shownSiblingBoxes(*panel, {tooltip});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], ax::Rect(10.0f, 20.0f, 50.0f, 40.0f));
    parent->release();
}

} // namespace
