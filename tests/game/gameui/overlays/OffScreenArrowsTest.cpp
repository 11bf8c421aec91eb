// The off-screen arrow: hidden during another side's turn and while one own unit is on screen,
// and pointing at the first of equally distant units.
#include "gameui/overlays/OffScreenArrows.h"

#include "2d/Sprite.h"
#include "game/gameui/input/CameraFixture.h"
#include "game/gameui/overlays/OverlayFixture.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BlueprintManager.h"
#include "components/EntityFactory.h"
#include "components/MobilityComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "logic/QueryServices.h"
#include "scripting/EventManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace off_screen_arrows_test {

using namespace gameui_test;

struct Arrow {
    Arrow()
        : c(60, 40)
        , frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f)
        , arrows(c.battle.worlds.modFixture.mod, c.battle.entities, c.camera, pulse, frames, *c.view.scene, shaders,
              c.roster, rules.combat, rules.entityInfo)
    {
        arrows.setWorld(c.battle.world.get());
    }
    // An own unit that can move, standing at hex (col, row).
    void unit(state::EntityID id, int col, int row, uint32_t side = 0)
    {
        c.battle.unitAt(id, row * 60 + col, side);
        c.battle.add<components::SelectableComponent>(id);
        c.battle.add<components::BehaviourTreeComponent>(id);
        c.battle.add<components::MobilityComponent>(id);
    }
    // The unit fired a ranged weapon this turn.
    void fired(state::EntityID id)
    {
        c.battle.add<components::RangedWeaponComponent>(id).links.push_back(components::RangedWeaponLink{});
        c.battle.entities.getComponent<components::RangedWeaponComponent>(id)->links.back().fired = true;
    }
    ax::Vec2 centreOf(int col, int row) const { return c.battle.world->hexAt(row * 60 + col)->centre(); }

    Cameras c;
    SampleArt art;
    art::Frames frames;
    vdl::utils::ShaderManager shaders;
    gameui::PulseValue pulse;
    state::EntityFactory factory;
    components::BlueprintManager blueprints{factory};
    scripting::EventManager events;
    logic::QueryServices rules{c.battle.entities, c.battle.positions, blueprints, c.battle.worlds.modFixture.mod, events,
        nullptr};
    gameui::OffScreenArrows arrows;
};

TEST(OffScreenArrowsTest, PointsAtOwnUnitsOffScreenDuringOwnTurnOnly)
{
    Arrow a;
    ASSERT_NE(a.arrows.arrow(), nullptr);
    a.unit(10, 50, 30);
    a.arrows.update();
    EXPECT_TRUE(a.arrows.showing());
    EXPECT_TRUE(a.arrows.arrow()->isVisible());
    const ax::Vec2 target = a.centreOf(50, 30);
    EXPECT_EQ(a.arrows.target(), target);
    EXPECT_NEAR(a.arrows.angle(), std::atan2(target.y - 5.0f, target.x - 5.0f), 1e-5f);

    a.c.battle.entities.getComponent<components::TurnCounterComponent>(1)->phasingSide = 1;
    a.arrows.update();
    EXPECT_FALSE(a.arrows.arrow()->isVisible()) << "another side's turn";
}

TEST(OffScreenArrowsTest, OneOwnUnitOnScreenHidesTheArrow)
{
    Arrow a;
    a.unit(10, 50, 30);
    a.unit(11, 55, 35);
    a.unit(12, 4, 5); // on screen, near the view centre (5, 5)
    a.arrows.update();
    EXPECT_FALSE(a.arrows.showing());
    EXPECT_FALSE(a.arrows.arrow()->isVisible());
}

TEST(OffScreenArrowsTest, UnitsThatCannotActOrAreNotOursDoNotCount)
{
    Arrow a;
    a.unit(10, 50, 30, 1); // the enemy's
    a.unit(11, 40, 30);
    a.fired(11);
    a.unit(12, 45, 30);
    a.c.battle.add<components::ParentLinkComponent>(12).parent = 10; // an inner unit
    a.arrows.update();
    EXPECT_FALSE(a.arrows.showing()) << "no candidate";
}

TEST(OffScreenArrowsTest, AmongEquallyDistantUnitsTheFirstFoundWins)
{
    Arrow a;
    a.c.setCentre(0, {34.0f, 20.0f});
    a.unit(20, 40, 20);
    a.unit(21, 10, 20);
    // Exactly 20 map units either side of the view centre.
    a.c.battle.entities.getComponent<components::PositionComponent>(20)->position = ax::Vec3(54.0f, 20.0f, 0.0f);
    a.c.battle.entities.getComponent<components::PositionComponent>(21)->position = ax::Vec3(14.0f, 20.0f, 0.0f);
    a.arrows.update();
    ASSERT_TRUE(a.arrows.showing());
    EXPECT_EQ(a.arrows.target(), ax::Vec2(54.0f, 20.0f)) << "no spread: the first of the sorted list";
    EXPECT_NEAR(a.arrows.angle(), 0.0f, 1e-6f);
}

} // namespace off_screen_arrows_test
