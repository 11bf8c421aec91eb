// Selection rings: following a unit onto the off-map layer, the side colours, the large ring only
// where the mod has one, and a hidden ring left alone.
#include "gameui/overlays/SelectionRing.h"
#include "art/MapLayout.h"

#include "2d/Sprite.h"
#include "game/gameui/overlays/OverlayFixture.h"
#include "gameui/overlays/OverlaySupport.h"
#include "components/ObstructionComponent.h"
#include "orders/OffMapEntities.h"

#include <gtest/gtest.h>

namespace selection_ring_test {

using namespace gameui_test;

struct OffMap final : orders::OffMapEntities {
    bool isOffMapEntity(uint32_t id) const override { return ids.count(id) != 0; }
    std::set<uint32_t> ids;
};

struct Ring {
    Ring() : o(6, 4), ring(o.mod(), o.battle.entities, *o.layer, *o.other, o.pulse, o.frames, offMap)
    {
        ring.setLocalSide(0, o.battle.world.get());
    }
    Overlays o;
    OffMap offMap;
    gameui::SelectionRing ring;
};

TEST(SelectionRingTest, TheRingFollowsItsUnitOffTheMapAndTakesItsSideColour)
{
    Ring r;
    r.o.battle.unitAt(5, 8, 0);
    r.ring.showEntity(5);
    r.ring.update(0.016f);
    ASSERT_NE(r.ring.ring(), nullptr);
    EXPECT_TRUE(r.ring.ring()->isVisible());
    EXPECT_EQ(r.ring.currentLayer(), r.o.layer);
    EXPECT_EQ(r.ring.ring()->getColor(), ax::Color3B(0, 0, 255));
    // Off the map, in the off-map area.
    r.o.battle.entities.getComponent<components::PositionComponent>(5)->position = ax::Vec3(-20.0f, -20.0f, 0.0f);
    r.offMap.ids.insert(5);
    r.ring.update(0.016f);
    EXPECT_TRUE(r.ring.ring()->isVisible());
    EXPECT_EQ(r.ring.currentLayer(), r.o.other);
    EXPECT_EQ(r.ring.ring()->getParent(), r.o.other);
    // Off the map and not in the off-map area: hidden.
    r.offMap.ids.clear();
    r.ring.update(0.016f);
    EXPECT_FALSE(r.ring.ring()->isVisible());

    r.o.battle.unitAt(6, 9, 1);
    r.ring.showEntity(6);
    r.ring.update(0.016f);
    EXPECT_EQ(r.ring.ring()->getColor(), ax::Color3B(255, 0, 0));
    EXPECT_EQ(r.ring.currentLayer(), r.o.layer);
    r.o.battle.placeAt(7, 10);
    r.ring.showEntity(7);
    r.ring.update(0.016f);
    EXPECT_EQ(r.ring.ring()->getColor(), ax::Color3B(255, 255, 255)) << "no allegiance";
}

TEST(SelectionRingTest, TheLargeRingOnlyWhereTheModHasOne)
{
    for (const bool withLarge : {true, false}) {
        SCOPED_TRACE(withLarge);
        Ring r;
        if (!withLarge)
            ax::SpriteFrameCache::getInstance()->removeSpriteFrameByName("core-ingame-la8/unit-selection-ring-large.png");
        r.o.battle.unitAt(5, 8, 0);
        r.o.battle.add<components::ObstructionComponent>(5).occupiedSides = 63;
        r.ring.showEntity(5);
        EXPECT_EQ(r.ring.large(), withLarge);
        EXPECT_EQ(r.ring.ring()->isVisible(), !withLarge);
        EXPECT_EQ(r.ring.largeRing() != nullptr, withLarge);
    }
}

TEST(SelectionRingTest, AHiddenRingIsNotMovedAndAHexRingIsWhite)
{
    Ring r;
    r.ring.showHex(9);
    r.o.pulse.reset();
    r.ring.update(0.016f);
    const ax::Vec2 at = r.ring.ring()->getPosition();
    EXPECT_EQ(at, art::layerPosition(r.o.mod().getPointsPerMapUnit(), r.o.battle.world->hexAt(9)->centre()));
    EXPECT_EQ(r.ring.ring()->getColor(), ax::Color3B(255, 255, 255));
    r.ring.hide();
    EXPECT_EQ(r.ring.hex(), 9) << "the hex stays";
    r.ring.showHex(10);
    r.ring.hide();
    r.ring.ring()->setColor(ax::Color3B(1, 2, 3));
    r.ring.update(0.016f);
    EXPECT_EQ(r.ring.ring()->getPosition(), at);
    EXPECT_EQ(r.ring.ring()->getColor(), ax::Color3B(1, 2, 3));
}

} // namespace selection_ring_test
