// The selected unit's order buttons and weapon label, moved as one block beside the unit: never
// over the unit, the hexes it acts on or the HUD, over the player's other units only when nothing
// else is left, and in the layout's arrangement.
#include "gameui/hud/UnitButtonGroup.h"

#include "game/gameui/panels/PanelFixture.h"
#include "gameui/combat/ClearPlace.h"
#include "ui/Button.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace unit_button_group_test {

using namespace gameui_test;

bool overlap(const ax::Rect& a, const ax::Rect& b)
{
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
        b.getMinY() < a.getMaxY();
}

// A hex's box on the screen around `centre`.
ax::Rect hex(float x, float y) { return {x - 24.0f, y - 21.5f, 48.0f, 43.0f}; }

std::vector<ax::Rect> hexes(const std::vector<ax::Vec2>& centres)
{
    std::vector<ax::Rect> boxes;
    for (const ax::Vec2 at : centres)
        boxes.push_back(hex(at.x, at.y));
    return boxes;
}

// The HUD's background with two weapon buttons, the label above them and the rally button
// below (as the sample layout arranges them), and an end-turn button in the lower right corner.
struct Hud {
    Hud()
    {
        background = ax::ui::Layout::create();
        background->setContentSize({1024.0f, 768.0f});
        scene.view.scene->addChild(background);
        label = add("weaponInfoLabel", {240.0f, 170.0f}, {280.0f, 24.0f});
        weapon0 = add("weaponButton0", {240.0f, 198.0f}, {64.0f, 64.0f});
        weapon1 = add("weaponButton1", {308.0f, 198.0f}, {64.0f, 64.0f});
        rally = add("rallyButton", {240.0f, 266.0f}, {56.0f, 56.0f});
        rallyHighlight = add("rallyButtonHighlight", {240.0f, 266.0f}, {56.0f, 56.0f});
        forceMarch = add("forceMarchButton", {300.0f, 266.0f}, {56.0f, 56.0f});
        merge = add("leaderMergeButton", {360.0f, 266.0f}, {56.0f, 56.0f});
        endTurn = add("endTurnButton", {896.0f, 8.0f}, {120.0f, 80.0f});
        group = std::make_unique<gameui::UnitButtonGroup>(background);
    }
    ax::ui::Button* add(const char* name, ax::Vec2 at, ax::Size size)
    {
        auto* b = ax::ui::Button::create();
        b->setName(name);
        b->setIgnoreSize(false);
        b->setContentSize(size);
        b->setAnchorPoint(ax::Vec2::ZERO);
        b->setPosition(at);
        background->addChild(b);
        return b;
    }
    ax::Rect box(const ax::Node* node) const { return {node->getPosition(), node->getContentSize()}; }

    PanelScene scene;
    ax::ui::Layout* background = nullptr;
    ax::ui::Button* label;
    ax::ui::Button* weapon0;
    ax::ui::Button* weapon1;
    ax::ui::Button* rally;
    ax::ui::Button* rallyHighlight;
    ax::ui::Button* forceMarch;
    ax::ui::Button* merge;
    ax::ui::Button* endTurn;
    std::unique_ptr<gameui::UnitButtonGroup> group;
};

TEST(UnitButtonGroup, StandsBesideTheUnitClearOfWhatItActsOnAndInItsArrangement)
{
    struct Case {
        const char* what;
        ax::Vec2 unit;
        std::vector<ax::Vec2> acted;
        std::vector<ax::Vec2> others;
    };
    const Case cases[] = {
        {"in the open", {300.0f, 400.0f}, {}, {}},
        {"its moves to the right", {300.0f, 400.0f}, {{348.0f, 400.0f}, {396.0f, 400.0f}, {444.0f, 400.0f}}, {}},
        {"by the right edge", {1000.0f, 400.0f}, {{952.0f, 400.0f}}, {}},
        {"in the lower right corner, by the end-turn button", {990.0f, 30.0f}, {}, {}},
        {"friends beside it", {300.0f, 400.0f}, {}, {{348.0f, 400.0f}, {396.0f, 380.0f}, {300.0f, 443.0f}}},
        {"where the block was laid out", {260.0f, 230.0f}, {{308.0f, 230.0f}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hud h;
        const std::vector<ax::Rect> acted = hexes(c.acted);
        const std::vector<ax::Rect> others = hexes(c.others);
        h.group->place(hex(c.unit.x, c.unit.y), acted, others);

        const ax::Rect block = h.group->shownBox();
        EXPECT_GE(block.getMinX(), 0.0f);
        EXPECT_GE(block.getMinY(), 0.0f);
        EXPECT_LE(block.getMaxX(), 1024.0f);
        EXPECT_LE(block.getMaxY(), 768.0f);
        EXPECT_FALSE(overlap(block, hex(c.unit.x, c.unit.y))) << "over the unit";
        for (const ax::Rect& r : acted)
            EXPECT_FALSE(overlap(block, r)) << "over a hex it acts on";
        for (const ax::Rect& r : others)
            EXPECT_FALSE(overlap(block, r)) << "over a friend, with room elsewhere";
        EXPECT_FALSE(overlap(block, h.box(h.endTurn))) << "over the HUD";
        // The arrangement is the layout's.
        EXPECT_FLOAT_EQ(h.weapon1->getPositionX() - h.weapon0->getPositionX(), 68.0f);
        EXPECT_FLOAT_EQ(h.weapon0->getPositionY() - h.label->getPositionY(), 28.0f);
        EXPECT_FLOAT_EQ(h.rally->getPositionY() - h.weapon0->getPositionY(), 68.0f);
        // Beside the unit: within a block's size of its hex.
        EXPECT_LT(std::abs((block.getMinX() + block.getMaxX()) * 0.5f - c.unit.x), block.size.width + 48.0f);
    }
}

// A unit by the map's lower edge: the block stands over the map beside it, not below the map
// over nothing; with no room over the map it may stand off it.
TEST(UnitButtonGroup, StandsOverTheMapWhereThereIsRoom)
{
    {
        const ax::Rect map(100.0f, 300.0f, 800.0f, 400.0f);
        Hud h;
        h.group->place(hex(400.0f, 310.0f), {}, {}, map);
        const ax::Rect block = h.group->shownBox();
        EXPECT_GE(block.getMinY(), map.getMinY()) << "not below the map";
        EXPECT_LE(block.getMaxY(), map.getMaxY());
        EXPECT_FALSE(overlap(block, hex(400.0f, 310.0f)));
    }
    {
        Hud tight;
        const ax::Rect strip(100.0f, 300.0f, 800.0f, 30.0f); // lower than the block
        tight.group->place(hex(400.0f, 310.0f), {}, {}, strip);
        EXPECT_FALSE(overlap(tight.group->shownBox(), hex(400.0f, 310.0f))) << "placed all the same, clear of the unit";
    }
}

TEST(UnitButtonGroup, OnlyTheShownControlsKeepClearAndFriendsGiveWayLast)
{
    Hud h;
    for (ax::Node* hidden : std::initializer_list<ax::Node*>{h.weapon0, h.weapon1, h.rally, h.rallyHighlight, h.forceMarch, h.merge})
        hidden->setVisible(false);
    // Only the label is shown: the block is the label alone, beside the unit.
    h.group->place(hex(300.0f, 400.0f), {}, {});
    EXPECT_FLOAT_EQ(h.group->shownBox().size.width, 280.0f);
    EXPECT_FLOAT_EQ(h.group->shownBox().size.height, 24.0f);
    EXPECT_FLOAT_EQ(h.group->shownBox().getMinX(), 300.0f + 24.0f + 8.0f) << "just right of the unit's hex";

    // Friends all round the unit, to the screen's edges: the label goes over a friend, never over
    // the unit nor what it acts on.
    const ax::Rect unit = hex(312.0f, 408.5f);
    const std::vector<ax::Rect> friends{{0.0f, 0.0f, unit.getMinX(), 768.0f},
        {unit.getMaxX(), 0.0f, 1024.0f - unit.getMaxX(), 768.0f}, {0.0f, unit.getMaxY(), 1024.0f, 768.0f - unit.getMaxY()},
        {0.0f, 0.0f, 1024.0f, unit.getMinY()}};
    const std::vector<ax::Rect> acted{hex(360.0f, 408.5f)};
    h.group->place(unit, acted, friends);
    EXPECT_FALSE(overlap(h.group->shownBox(), unit));
    EXPECT_FALSE(overlap(h.group->shownBox(), acted[0]));
}

// A unit that reaches far (cavalry, or a deployment zone): its hexes fill the ground around it. The
// block stands by the unit over empty hexes it could move to, clear of every counter, rather than
// beyond its reach among other units.
TEST(UnitButtonGroup, AFarReachingUnitKeepsItsBlockBesideItClearOfCounters)
{
    struct Case {
        const char* what;
        std::vector<ax::Vec2> others;
    };
    const Case cases[] = {
        {"nobody near", {}},
        {"counters right of it", {{448.0f, 400.0f}, {496.0f, 400.0f}, {544.0f, 400.0f}}},
        {"counters in rows above and below", {{352.0f, 486.0f}, {400.0f, 486.0f}, {448.0f, 486.0f}, {496.0f, 486.0f},
                                                 {352.0f, 314.0f}, {400.0f, 314.0f}, {448.0f, 314.0f}, {496.0f, 314.0f}}},
    };
    const ax::Vec2 unit(400.0f, 400.0f);
    std::vector<ax::Rect> acted;
    for (int row = -5; row <= 5; ++row)
        for (int col = -5; col <= 5; ++col)
            if (row != 0 || col != 0)
                acted.push_back(hex(unit.x + 48.0f * static_cast<float>(col), unit.y + 43.0f * static_cast<float>(row)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hud h;
        const std::vector<ax::Rect> others = hexes(c.others);
        h.group->place(hex(unit.x, unit.y), acted, others);
        const ax::Rect block = h.group->shownBox();
        const ax::Rect own = hex(unit.x, unit.y);
        EXPECT_FALSE(overlap(block, own)) << "over the unit";
        for (const ax::Rect& r : others)
            EXPECT_FALSE(overlap(block, r)) << "over another counter";
        const float dx = std::max({block.getMinX() - own.getMaxX(), own.getMinX() - block.getMaxX(), 0.0f});
        const float dy = std::max({block.getMinY() - own.getMaxY(), own.getMinY() - block.getMaxY(), 0.0f});
        EXPECT_LE(std::max(dx, dy), 96.0f) << "within two hexes of the unit, not beyond its five hexes' reach";
    }
}

// A line deployed across the field: friends shoulder to shoulder left of the unit and two right of
// it, the deployment zone's hexes all round. The block stands above or below the line, by the unit,
// not beyond the line's end.
TEST(UnitButtonGroup, AUnitInALineHasItsBlockOnAnOpenSideBesideIt)
{
    for (const float x : {304.0f, 400.0f, 544.0f}) {
        SCOPED_TRACE("the unit at " + std::to_string(static_cast<int>(x)));
        const ax::Vec2 unit(x, 400.0f);
        std::vector<ax::Vec2> line;
        for (float at = 160.0f; at <= x + 96.0f; at += 48.0f)
            if (at != x)
                line.push_back({at, unit.y});
        std::vector<ax::Rect> zone;
        for (float at = 160.0f; at <= 736.0f; at += 48.0f)
            for (const float y : {unit.y - 86.0f, unit.y - 43.0f, unit.y, unit.y + 43.0f, unit.y + 86.0f})
                if (at != x || y != unit.y)
                    zone.push_back(hex(at, y));
        Hud h;
        const std::vector<ax::Rect> others = hexes(line);
        h.group->place(hex(unit.x, unit.y), zone, others);
        const ax::Rect block = h.group->shownBox();
        const ax::Rect own = hex(unit.x, unit.y);
        for (const ax::Rect& r : others)
            EXPECT_FALSE(overlap(block, r)) << "over another counter";
        EXPECT_FALSE(overlap(block, own));
        const float dx = std::max({block.getMinX() - own.getMaxX(), own.getMinX() - block.getMaxX(), 0.0f});
        const float dy = std::max({block.getMinY() - own.getMaxY(), own.getMinY() - block.getMaxY(), 0.0f});
        EXPECT_LE(std::max(dx, dy), 48.0f) << "within a hex of the unit";
    }
}

TEST(UnitButtonGroup, HiddenControlsLeaveNoGaps)
{
    // A general: no weapon buttons, its weapon's label, rally and merge. The row of weapon buttons
    // gives its height away and the merge button closes up to the rally button; the highlight
    // stays over its button.
    Hud h;
    h.weapon0->setVisible(false);
    h.weapon1->setVisible(false);
    h.forceMarch->setVisible(false);
    h.group->place(hex(300.0f, 400.0f), {}, {});
    EXPECT_FLOAT_EQ(h.rally->getPositionY() - h.label->getPositionY(), 28.0f);
    EXPECT_FLOAT_EQ(h.rally->getPositionX(), h.label->getPositionX());
    EXPECT_FLOAT_EQ(h.merge->getPositionX() - h.rally->getPositionX(), 60.0f);
    EXPECT_EQ(h.rallyHighlight->getPosition(), h.rally->getPosition());
    const ax::Rect block = h.group->shownBox();
    EXPECT_FLOAT_EQ(block.size.height, 24.0f + 4.0f + 56.0f);
    EXPECT_FLOAT_EQ(block.size.width, 280.0f);

    // The rally button hidden too: the merge button takes its place.
    h.rally->setVisible(false);
    h.rallyHighlight->setVisible(false);
    h.group->place(hex(300.0f, 400.0f), {}, {});
    EXPECT_FLOAT_EQ(h.merge->getPositionX(), h.label->getPositionX());
}

TEST(UnitButtonGroup, ALayoutWithoutTheControlsHasNoGroup)
{
    PanelScene scene;
    ax::Node* root = ax::Node::create();
    scene.view.scene->addChild(root);
    gameui::UnitButtonGroup group(root);
    EXPECT_TRUE(group.empty());
    group.place(hex(300.0f, 400.0f), {}, {});
    EXPECT_FLOAT_EQ(group.shownBox().size.width, 0.0f);
}

} // namespace unit_button_group_test
