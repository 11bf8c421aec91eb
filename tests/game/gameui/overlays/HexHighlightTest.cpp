// The hex highlight over the sample art: height sprites on hexes with a lower neighbour with the
// mask of their level sides, flat ones elsewhere, the first order of a hex deciding its look, and
// the pulse reaching every program state.
#include "gameui/overlays/HexHighlight.h"
#include "art/MapLayout.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "game/gameui/overlays/OverlayFixture.h"
#include "game/components/ComponentCases.h"
#include "orders/ChargeOrder.h"
#include "orders/LoadOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/RangedAttackOrder.h"
#include "renderer/Texture2D.h"

#include <gtest/gtest.h>

namespace hex_highlight_test {

using namespace gameui_test;

// Hex 12 of a 5 x 5 map stands one level above all six neighbours.
const std::map<int, std::string> kHill = {{12, R"({"e":1})"}};

// Wraps a real move order, because the highlight chooses its look by the kind of order.
// `strategic` travels in the entry's first flag, not in the order: with it set, the sprite's
// colour changes from colours[4] to colours[5].
gameui::HexOrderEntry moveTo(int32_t hex, bool strategic = false, bool noShoot = false)
{
    gameui::HexOrderEntry entry;
    entry.hex = hex;
    entry.order = std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(1, hex),
        orders::Allowance::Within, orders::FireAfterMove::Kept, 0);
    entry.firstFlag = strategic;
    entry.secondFlag = noShoot;
    return entry;
}

// The value and the arc flag are given to the order and to the entry alike, so both tell the same
// story whichever one is read. A value of 0 stands for a shot without effect, which gets no
// sprite.
gameui::HexOrderEntry shootAt(int32_t hex, float value, bool outOfArc = false)
{
    gameui::HexOrderEntry entry;
    entry.hex = hex;
    entry.order = std::make_shared<orders::PossibleRangedAttack>(
        std::make_shared<orders::RangedAttackOrder>(1, 1, 2, 0, nullptr), value, 1.0f, outOfArc);
    entry.value = value;
    entry.outOfArc = outOfArc;
    return entry;
}

// For orders that need no details of their own: the flags and the value keep the entry's defaults,
// and the shared pointer is moved into the possible order.
gameui::HexOrderEntry plain(int32_t hex, std::shared_ptr<orders::Order> order)
{
    gameui::HexOrderEntry entry;
    entry.hex = hex;
    entry.order = std::make_shared<orders::PossibleOrder>(std::move(order));
    return entry;
}

TEST(HexHighlightTest, AHexAboveItsNeighboursUsesTheHeightShaderWithMaskZero)
{
    Overlays o(5, 5, kHill);
    ASSERT_TRUE(o.battle.world);
    const staticmodel::Hex& hill = *o.battle.world->hexAt(12);
    ASSERT_TRUE(hill.hasLowerNeighbour());
    EXPECT_EQ(hill.sameHeightMask(), 0) << "six lower neighbours";
    // The mask has one bit for each level side, six in all. Hex 0 lies in a corner and lacks some
    // neighbours, yet its mask is full, so a side without a neighbour counts as level.
    EXPECT_EQ(o.battle.world->hexAt(0)->sameHeightMask(), 63) << "none lower";
    EXPECT_EQ(gameui::numberedFrameName("core-ingame-alpha-height/height", 0), "core-ingame-alpha-height/height00.png");
    EXPECT_EQ(gameui::numberedFrameName("core-ingame-alpha-height/height", 63), "core-ingame-alpha-height/height63.png");

    gameui::HexHighlight highlight(*o.layer, o.mod(), o.shaders, o.pulse, o.frames, o.battle.positions);
    highlight.setWorld(o.battle.world.get());
    // One hex of each sort: hex 0 has no lower neighbour and becomes a flat sprite, hex 12 becomes
    // a height sprite.
    highlight.showHexes({0, 12});
    ASSERT_EQ(highlight.heightSprites().shown().size(), 1u);
    ASSERT_EQ(highlight.flatSprites().shown().size(), 1u);
    EXPECT_EQ(highlight.flatSprites().shown()[0]->getProgramState(), highlight.getFlatState());
    // The height state carries the mask frame of index 0.
    const ax::backend::ProgramState* state = highlight.heightSprites().shown()[0]->getProgramState();
    ASSERT_NE(state, nullptr);
    ax::SpriteFrame* mask = o.frames.findFrame("core-ingame-alpha-height/height00.png");
    ASSERT_NE(mask, nullptr);
    const float textureHeight = static_cast<float>(mask->getTexture()->getPixelsHigh());
    // The uniform is the top of the mask frame moved in by one pixel, as a fraction of the whole
    // texture's height. A frame starting at pixel 99 of a texture 1000 pixels high would give 0.1.
    EXPECT_FLOAT_EQ(uniformValue(*state, "u_minimumY"), (mask->getRectInPixels().origin.y + 1.0f) / textureHeight);
    // Drawn one hill level lower than its own (it has a lower neighbour): at the ground's level.
    const ax::Vec2 spacing = o.mod().getPointsPerMapUnit();
    EXPECT_EQ(highlight.heightSprites().shown()[0]->getPosition(),
        art::layerPosition(spacing, hill.centre()));
}

TEST(HexHighlightTest, WithoutHillHeightEveryHexIsFlat)
{
    std::string text = components::test::minimalModText("1", "Napoleonic");
    // 17 is the length of the text being replaced, quotes included. If the mod text stopped
    // containing it, find would return npos and replace would throw.
    text.replace(text.find("\"hillheight\": 0.5"), 17, "\"hillheight\": 0");
    vdl::test::ModText modText(text);
    vdl::test::ModFixture flatMod(modText.path());
    ASSERT_TRUE(flatMod.mod.isBuilt());
    // The map keeps its raised hex 12; only the mod given to the highlight has no hill height. The
    // flat sprite therefore follows from the mod and not from the terrain.
    Overlays o(5, 5, kHill);
    gameui::HexHighlight highlight(*o.layer, flatMod.mod, o.shaders, o.pulse, o.frames, o.battle.positions);
    highlight.setWorld(o.battle.world.get());
    highlight.showHexes({12});
    EXPECT_TRUE(highlight.heightSprites().shown().empty());
    EXPECT_EQ(highlight.flatSprites().shown().size(), 1u);
}

TEST(HexHighlightTest, EachHexShowsItsFirstOrderInTheColourOfItsKind)
{
    Overlays o(6, 4);
    // Both charges in the cases name unit 7 as their target. The one into hex 9 gets the charge
    // colour because the unit stands there; the one into hex 10 gets colours[6].
    o.battle.unitAt(7, 9, 1); // the charge's target stands in hex 9
    gameui::HexHighlight highlight(*o.layer, o.mod(), o.shaders, o.pulse, o.frames, o.battle.positions);
    highlight.setWorld(o.battle.world.get());
    const std::vector<ax::Color3B>& colours = o.mod().getColours();
    struct Case {
        const char* what;
        std::vector<gameui::HexOrderEntry> entries;
        std::vector<ax::Color3B> expected; // by sprite, in drawing order
    };
    // In the first case two entries share hex 5 and the move is listed first, so one sprite in
    // colours[4] is expected and the shot adds none. In the arc case the move comes last in the
    // list but is drawn first, so `expected` does not follow the order of the entries.
    const Case cases[] = {
        {"a move first, then a shot at the same hex", {moveTo(5), shootAt(5, 2.0f)}, {colours[4]}},
        {"a shot without effect", {shootAt(6, 0.0f)}, {}},
        {"a strategic move", {moveTo(5, true)}, {colours[5]}},
        {"shots, in and out of arc, after a move", {shootAt(3, 1.0f, true), shootAt(2, 1.0f), moveTo(4)},
            {colours[4], colours[6], colours[8]}},
        {"a charge into its target's hex, another elsewhere",
            {plain(9, std::make_shared<orders::ChargeOrder>(1, 8, 9, 7)),
                plain(10, std::make_shared<orders::ChargeOrder>(1, 8, 10, 7))},
            {o.mod().getHexHighlightColourCharge(), colours[6]}},
        {"a melee and a load", {plain(1, std::make_shared<orders::MeleeOrder>(1, 2)),
                                   plain(2, std::make_shared<orders::LoadOrder>(1, 2))},
            {colours[4], colours[6]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same highlight serves all cases, so each call has to replace what the one before it
        // showed; a leftover sprite would appear as an extra colour.
        highlight.showPossibleOrders(c.entries, {});
        std::vector<ax::Color3B> shown;
        // The map has no hills, so looking at the flat sprites alone misses nothing.
        for (ax::Sprite* sprite : highlight.flatSprites().shown())
            shown.push_back(sprite->getColor());
        EXPECT_EQ(shown, c.expected);
    }
    // The second argument adds attack hexes that have no entry of their own.
    highlight.showPossibleOrders({}, {11});
    ASSERT_EQ(highlight.flatSprites().shown().size(), 1u);
    EXPECT_EQ(highlight.flatSprites().shown()[0]->getColor(), colours[6]) << "extra attack hexes";
}

TEST(HexHighlightTest, SpritesAreReusedAndThePulseReachesEveryState)
{
    Overlays o(5, 5, kHill);
    gameui::HexHighlight highlight(*o.layer, o.mod(), o.shaders, o.pulse, o.frames, o.battle.positions);
    highlight.setWorld(o.battle.world.get());
    highlight.showHexes({0, 1, 2, 12});
    // The first call needs three flat sprites and one height sprite, the second only two and one,
    // the third three and one again. The count can stay equal only if the sprite hidden by the
    // second call is used again.
    const size_t children = o.layer->getChildrenCount();
    highlight.showHexes({3, 4, 12});
    highlight.showHexes({5, 6, 7, 12});
    EXPECT_EQ(o.layer->getChildrenCount(), children) << "hidden sprites come back";
    // Hex 12 was shown three times with the same mask, and one program state serves them all.
    EXPECT_EQ(highlight.heightStateCount(), 1u);
    o.pulse.reset();
    // A reset and a fixed step put the pulse at a known point. applyPulse then has to write its
    // value into the flat state and the height state, which are separate objects.
    o.pulse.advance(0.2f);
    highlight.applyPulse();
    EXPECT_FLOAT_EQ(uniformValue(*highlight.getFlatState(), "u_opacity"), o.pulse.value());
    EXPECT_FLOAT_EQ(uniformValue(*highlight.heightSprites().shown()[0]->getProgramState(), "u_opacity"), o.pulse.value());
    // clear also drops the world, so setWorld must be called again before hexes can be shown.
    highlight.clear();
    EXPECT_TRUE(highlight.flatSprites().shown().empty());
    highlight.showHexes({1});
    EXPECT_TRUE(highlight.flatSprites().shown().empty()) << "no world, nothing shown";
}

} // namespace hex_highlight_test
