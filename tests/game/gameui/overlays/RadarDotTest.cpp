// Radar dots over unseen enemy units on worlds whose base terrain animates the fog.
#include "gameui/overlays/RadarDot.h"

#include "2d/Sprite.h"
#include "game/gameui/overlays/OverlayFixture.h"
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "components/MobilityComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"

#include <gtest/gtest.h>

namespace radar_dot_test {

using namespace gameui_test;

struct Radar {
    explicit Radar(const std::string& baseTerrain)
        : o(6, 4), animations(info), radar(o.battle.entities, o.frames, *o.layer, o.mod(), animations)
    {
        // The same map with a base terrain.
        std::string text = vdl::test::worldText(6, 4);
        text.replace(0, std::string("{\"map\":{").size(), "{\"map\":{\"baseterrain\":\"" + baseTerrain + "\",");
        o.battle.world = o.battle.worlds.build(text);
        o.battle.entities.attachWorld(*o.battle.world);
        auto& side = o.battle.add<components::SideComponent>(kLocal);
        side.hexVisibility.assign(24, false);
        o.battle.unitAt(20, 8, 1);
        o.battle.add<components::SpaceDefenceComponent>(20);
        o.battle.add<components::MobilityComponent>(20);
        o.battle.unitAt(21, 9, kLocal); // one of ours
        o.battle.add<components::SpaceDefenceComponent>(21);
        o.battle.add<components::MobilityComponent>(21);
        o.battle.unitAt(22, 10, 1); // an enemy without space defence
        o.battle.add<components::MobilityComponent>(22);
        radar.setWorld(o.battle.world.get());
        radar.setLocalSide(kLocal);
    }
    static constexpr uint32_t kLocal = 0;
    Overlays o;
    art::ArtInfo info;
    art::FrameAnimationManager animations;
    gameui::RadarDot radar;
};

TEST(RadarDotTest, AnUnseenEnemyHasADotUntilItIsSeen)
{
    Radar r("green");
    ASSERT_TRUE(r.radar.enabled());
    ASSERT_NE(r.radar.dotOf(20), nullptr);
    EXPECT_TRUE(r.radar.dotOf(20)->isVisible());
    EXPECT_EQ(r.radar.dotOf(21), nullptr);
    EXPECT_EQ(r.radar.dotOf(22), nullptr);
    r.o.battle.entities.getComponent<components::SideComponent>(Radar::kLocal)->hexVisibility[8] = true;
    r.radar.update(0.016f);
    EXPECT_EQ(r.radar.dotOf(20), nullptr) << "seen in the same update";
    EXPECT_EQ(r.radar.spareCount(), 1u);
    r.o.battle.entities.getComponent<components::SideComponent>(Radar::kLocal)->hexVisibility[8] = false;
    r.radar.update(0.016f);
    ASSERT_NE(r.radar.dotOf(20), nullptr);
    EXPECT_EQ(r.radar.spareCount(), 0u) << "the spare dot comes back";
    r.radar.entityRemoved(20);
    EXPECT_EQ(r.radar.dotOf(20), nullptr);
    EXPECT_EQ(r.radar.spareCount(), 0u) << "a removed entity's dot is dropped";
}

TEST(RadarDotTest, AWorldWhoseTerrainIsNotListedNeverShowsDots)
{
    Radar r("desert");
    EXPECT_FALSE(r.radar.enabled());
    r.radar.update(0.016f);
    EXPECT_EQ(r.radar.dotOf(20), nullptr);
    EXPECT_EQ(r.o.layer->getChildrenCount(), 0u);
}

} // namespace radar_dot_test
