// The presentation systems' answers to the rules: animation lengths from the art index's frames
// of the entity's models (or of its figures'), and the floating "-<cost>AP" texts of orders.
#include "game/systems/SystemsFixture.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "art/ArtInfo.h"
#include "art/Frames.h"
#include "art/MapLayout.h"
#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "components/FacingComponent.h"
#include "components/PositionComponent.h"
#include "renderer/Texture2D.h"
#include "art/FrameAnimationManager.h"
#include "art/ModelResourceManager.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/SoundComponent.h"
#include "scripting/EventManager.h"
#include "sound/SoundPlayer.h"
#include "staticmodel/WeaponSpecManager.h"
#include "components/ModelDrawComponent.h"
#include "orders/FaceOrder.h"
#include "orders/MoveOrder.h"
#include "staticmodel/ModelSpec.h"
#include "systems/PresentationSystems.h"

#include <gtest/gtest.h>

namespace {

// `count` frame names of a folder of the art index.
std::vector<std::string> framesOf(const std::string& folder, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(folder + (i < 10 ? "0" : "") + std::to_string(i) + ".png");
    return names;
}

class DrawSystemAnimationTest : public ::testing::Test {
protected:
    DrawSystemAnimationTest()
    {
        info.addFrameNames(framesOf("inf/stand/", 6));
        info.addFrameNames(framesOf("inf/shoot/0/", 9));
        info.addFrameNames(framesOf("inf/melee/3/", 3));
        info.addFrameNames(framesOf("inf/door/0/", 12));
        info.addFrameNames(framesOf("gun/shoot/1/", 12));
        info.addFrameNames(framesOf("gun/unformed/0/", 4));
        infantry.name = "inf";
        infantry.shootAttackTime = 4.0f;
        infantry.meleeAttackTime = 2.0f;
        gun.name = "gun";
        gun.shootAttackTime = 6.0f;
        bare.name = "bare";
        // 1: infantry with its own model; 2: a battery without one, its gun (3) and a figure
        // without frames (4) linked; 5: nothing drawn.
        battle.add<components::ModelDrawComponent>(1).model = models.getResources(infantry);
        auto& links = battle.add<components::ChildLinksComponent>(2);
        links.links.resize(3);
        links.links[0].entity = 3;
        links.links[1].entity = 4;
        battle.add<components::ModelDrawComponent>(3).model = models.getResources(gun);
        battle.add<components::ModelDrawComponent>(4).model = models.getResources(bare);
        battle.add<components::HitPointsComponent>(5);
    }

    vdl::test::SystemsBattle battle{3, 3};
    art::ArtInfo info;
    art::FrameAnimationManager animations{info};
    art::ModelResourceManager models{animations};
    staticmodel::ModelSpec infantry, gun, bare;
    systems::DrawSystem draw{battle.entities};
};

TEST_F(DrawSystemAnimationTest, FiringMeleeAndDoorTimesComeFromTheModelsFrames)
{
    using Action = behaviours::AnimationTimes::Action;
    constexpr float frame = 1.0f / 30.0f;
    struct Case {
        uint32_t entity;
        Action action;
        float duration;
        float release;
    };
    const Case cases[] = {
        {1, Action::Shoot, 9 * frame, 9 * frame * 4.0f / 10.0f},   // its own model, blow on frame 4
        {1, Action::Melee, 3 * frame, 3 * frame * 2.0f / 4.0f},
        {1, Action::Unformed, 0.0f, 0.0f},
        {2, Action::Shoot, 12 * frame, 12 * frame * 6.0f / 13.0f}, // the longest of its figures
        {2, Action::Melee, 0.0f, 0.0f},
        {3, Action::Shoot, 12 * frame, 12 * frame * 6.0f / 13.0f},
        {4, Action::Shoot, 0.0f, 0.0f},
        {5, Action::Shoot, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        float release = -1.0f;
        EXPECT_FLOAT_EQ(draw.firingAnimation(c.entity, c.action, release), c.duration) << c.entity;
        EXPECT_FLOAT_EQ(release, c.release) << c.entity;
    }
    EXPECT_FLOAT_EQ(draw.meleeAttackTime(1), 2.0f / 3.0f * 3 * frame);
    EXPECT_FLOAT_EQ(draw.meleeAttackTime(3), 0.0f);
    EXPECT_FLOAT_EQ(draw.meleeAttackTime(2), 0.0f);
    EXPECT_FLOAT_EQ(draw.doorAnimation(1), 12 * frame);
    EXPECT_FLOAT_EQ(draw.doorAnimation(4), 0.0f);
    EXPECT_FLOAT_EQ(draw.doorAnimation(2), -1.0f); // no model of its own
    EXPECT_FLOAT_EQ(draw.longestAnimation(2, Action::Unformed), 4 * frame);
    EXPECT_FLOAT_EQ(draw.longestAnimation(1, Action::Unformed), 0.0f);
    EXPECT_FLOAT_EQ(draw.longestActionDuration(2, 5), 4 * frame);
}

TEST_F(DrawSystemAnimationTest, StandingFramesAndActionsAsTheQueryServicesReadThem)
{
    EXPECT_EQ(draw.standingFrames(1), 6);
    EXPECT_EQ(draw.standingFrames(2), 0);
    EXPECT_EQ(draw.standingFrames(3), 0);
    const art::ModelResources& model = *models.getResources(infantry);
    EXPECT_EQ(draw.standingFrameCount(model), 6);
    int32_t frames = 0;
    float time = 0.0f;
    EXPECT_TRUE(draw.actionFrames(model, 3, frames, time));
    EXPECT_EQ(frames, 9);
    EXPECT_FLOAT_EQ(time, 9.0f / 30.0f);
    EXPECT_FALSE(draw.actionFrames(model, 5, frames, time));
    EXPECT_EQ(draw.actionCount(model, 3), 4);
    EXPECT_EQ(draw.actionCount(model, 4), 2);
    EXPECT_EQ(draw.actionCount(model, 6), 0);
}

TEST(FloatingItemSystemTest, OrdersShowTheirCostWhileTheModUsesActionPoints)
{
    vdl::test::SystemsBattle withPoints(3, 3, {}, "", {});
    vdl::test::SystemsBattle without(3, 3);
    ASSERT_TRUE(withPoints.mod().usesActionPoints());
    ASSERT_FALSE(without.mod().usesActionPoints());
    systems::FloatingItemSystem floating(withPoints.mod());
    systems::FloatingItemSystem silent(without.mod());
    orders::MoveOrder move(7, 4);
    move.setCost(2);
    for (systems::FloatingItemSystem* system : {&floating, &silent}) {
        system->orderDispatched(move);
        system->orderDispatched(orders::FaceOrder(8, 1.0f));
    }
    EXPECT_TRUE(silent.texts().empty());
    ASSERT_EQ(floating.texts().size(), 2u);
    EXPECT_EQ(floating.texts()[0].entity, 7u);
    EXPECT_EQ(floating.texts()[0].text, "-2AP");
    EXPECT_EQ(floating.texts()[1].entity, 8u);
    EXPECT_EQ(floating.texts()[1].text, "-0AP");

    // They rise for their lifetime and go; a removed unit takes its text with it.
    floating.update(false, systems::FloatingItemSystem::kLifetime - 1.0f);
    EXPECT_EQ(floating.texts().size(), 2u);
    floating.entityRemoved(8);
    ASSERT_EQ(floating.texts().size(), 1u);
    floating.update(false, 1.0f);
    EXPECT_TRUE(floating.texts().empty());
}

// Records what it was asked to play.
class RecordingPlayer final : public sound::SoundPlayer {
public:
    void playSound(const std::string& name) override { played.push_back(name); }
    std::vector<std::string> played;
};

TEST(SoundSystemTest, ShotsHitsAndLossesPlayTheirSoundsInTurn)
{
    vdl::test::SystemsBattle battle(3, 3);
    RecordingPlayer player;
    staticmodel::WeaponSpecManager weapons;
    systems::SoundSystem sounds(battle.entities, player, battle.events, weapons);
    auto& voice = battle.add<components::SoundComponent>(5);
    voice.hitSounds = {vdl::utils::StringPool::intern("ouch")};
    voice.destroyedSounds = {vdl::utils::StringPool::intern("crash")};
    battle.add<components::HitPointsComponent>(6); // no sounds of its own
    using scripting::EventData;
    using scripting::EventTypeId;
    const auto fire = [&](const char* weapon) {
        battle.events.fire(EventData::make(EventTypeId::Fire, uint32_t{1}, uint32_t{5}, uint32_t{0}, std::string(weapon)));
    };
    const auto hit = [&](uint32_t target, const char* weapon) {
        battle.events.fire(EventData::make(EventTypeId::Hit, uint32_t{1}, target, std::string(weapon), int32_t{0},
            uint32_t{0}, uint32_t{0}, 0.0f, 0.0f, 0.0f, uint32_t{0}, int32_t{0}));
    };
    fire("cannon-6pdr");
    fire("cannon-6pdr");
    fire("bayonet-melee");   // a close weapon's
    fire("");                // no weapon: nothing
    hit(5, "cannon-6pdr");   // the unit's own hit sound first
    hit(6, "cannon-6pdr");   // else the weapon's
    hit(6, "bayonet-melee"); // a weapon without one: nothing
    battle.events.fire(EventData::make(EventTypeId::EntityDestroyed, uint32_t{5}, uint32_t{1}));
    battle.events.fire(EventData::make(EventTypeId::EntityDestroyed, uint32_t{6}, uint32_t{1}));
    EXPECT_EQ(player.played, (std::vector<std::string>{"cannon-1", "cannon-2", "melee-infantry", "ouch",
                                 "roundshot-impact", "crash"}));
}

TEST_F(DrawSystemAnimationTest, DrawingPlacesOneSpritePerModelShowingItsFacing)
{
    const uint8_t pixels[16] = {};
    auto* texture = new ax::Texture2D();
    texture->initWithData(pixels, sizeof(pixels), ax::backend::PixelFormat::RGBA8, ax::backend::PixelFormat::RGBA8, 4, 1);
    std::vector<ax::SpriteFrame*> standing;
    for (const std::string& name : framesOf("inf/stand/", 6)) {
        standing.push_back(ax::SpriteFrame::createWithTexture(texture, ax::Rect(0.0f, 0.0f, 1.0f, 1.0f)));
        ax::SpriteFrameCache::getInstance()->addSpriteFrame(standing.back(), name);
    }
    battle.add<components::PositionComponent>(1).position = ax::Vec3(2.0f, 1.0f, 0.0f);
    battle.add<components::FacingComponent>(1).direction = ax::Vec2(-1.0f, 0.0f); // half way round: frame 3
    battle.add<components::PositionComponent>(3).position = ax::Vec3(1.0f, 2.0f, 0.0f);
    battle.entities.getComponent<components::ModelDrawComponent>(3)->hidden = true;
    // 4 has a model but no position: not drawn.

    // Without a layer the step draws nothing and leaves the flags alone.
    draw.update(false, 1.0f / 6.0f);
    EXPECT_EQ(draw.spriteOf(1), nullptr);
    EXPECT_TRUE(battle.entities.getComponent<components::ModelDrawComponent>(1)->changed);

    ax::Node* layer = ax::Node::create();
    layer->retain();
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    draw.setDrawing(*layer, frames, battle.mod());
    draw.update(false, 1.0f / 6.0f);
    for (uint32_t id : {1u, 3u, 4u})
        EXPECT_FALSE(battle.entities.getComponent<components::ModelDrawComponent>(id)->changed) << id;
    ax::Sprite* unit = draw.spriteOf(1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getParent(), layer);
    EXPECT_EQ(unit->getSpriteFrame(), standing[3]);
    EXPECT_EQ(unit->getPosition(), art::layerPosition(battle.mod(), {2.0f, 1.0f}));
    EXPECT_TRUE(unit->isVisible());
    ASSERT_NE(draw.spriteOf(3), nullptr);
    EXPECT_FALSE(draw.spriteOf(3)->isVisible());
    EXPECT_EQ(draw.spriteOf(4), nullptr);
    EXPECT_EQ(draw.spriteOf(2), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 2u);

    // Turning shows another frame; a removed unit takes its sprite along.
    battle.entities.getComponent<components::FacingComponent>(1)->direction = ax::Vec2(0.5f, 0.8660254f); // 60 degrees
    draw.update(false, 1.0f / 6.0f);
    EXPECT_EQ(draw.spriteOf(1), unit);
    EXPECT_EQ(unit->getSpriteFrame(), standing[1]);
    draw.entityRemoved(1);
    EXPECT_EQ(draw.spriteOf(1), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    draw.scenarioClosed();
    EXPECT_EQ(layer->getChildrenCount(), 0u);

    layer->release();
    ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    texture->release();
}

} // namespace
