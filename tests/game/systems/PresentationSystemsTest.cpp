// The presentation systems' answers to the rules: animation lengths from the art index's frames
// of the entity's models (or of its figures'), and the floating "-<cost>AP" texts of orders.
#include "game/systems/SystemsFixture.h"

#include "2d/Label.h"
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
#include "2d/DrawNode.h"
#include "art/HexOutlineOverlay.h"
#include "art/SpriteEmitterParticles.h"
#include "particle3d/FxMaterial.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxScriptCompiler.h"
#include "platform/FileUtils.h"
#include "components/AllegianceComponent.h"
#include "components/EmittersComponent.h"
#include "components/SideComponent.h"
#include "components/RemnantComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/DeploymentComponent.h"
#include "systems/OffMapEntitySystem.h"
#include "components/MoveComponent.h"
#include "components/ProjectileComponent.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "particle3d/FxRandom.h"
#include "base/RandomEngine.h"
#include "support/LogCapture.h"

#include "scripting/EventData.h"

#include <cmath>
#include <gtest/gtest.h>

#include <map>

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

// Costs shown at once never cover one another: a unit ordered three times in a row shows three
// texts one above another, the newest lowest, beside a text of another unit far off that keeps its
// place.
TEST(FloatingItemSystemTest, CostsShownAtOnceStandOneAboveAnother)
{
    vdl::test::SystemsBattle battle(3, 3, {}, "", {});
    battle.add<components::PositionComponent>(7).position = ax::Vec3(1.0f, 1.0f, 0.0f);
    battle.add<components::PositionComponent>(8).position = ax::Vec3(4.0f, 0.0f, 0.0f);
    // The mod's font, as the program finds it.
    const std::vector<std::string> saved = ax::FileUtils::getInstance()->getSearchPaths();
    ax::FileUtils::getInstance()->addSearchPath(std::string(VANDREL_FONTS_DIR) + "../", ax::FileUtils::SearchPathPosition::Front);
    systems::FloatingItemSystem floating(battle.mod());
    ax::Node* layer = ax::Node::create();
    layer->retain();
    floating.setDrawing(*layer, battle.entities);
    for (int i = 0; i < 3; ++i)
        floating.orderDispatched(orders::MoveOrder(7, 4));
    floating.orderDispatched(orders::MoveOrder(8, 4));
    floating.update(false, 0.1f);
    const auto& texts = floating.texts();
    ASSERT_EQ(texts.size(), 4u);
    for (const auto& text : texts)
        ASSERT_NE(text.label, nullptr) << "the texts are drawn";
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const ax::Rect a = texts[i].label->getBoundingBox();
            const ax::Rect b = texts[j].label->getBoundingBox();
            EXPECT_FALSE(a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
                         b.getMinY() < a.getMaxY())
                << i << " and " << j << " overlap";
        }
    EXPECT_GT(texts[0].label->getPositionY(), texts[1].label->getPositionY());
    EXPECT_GT(texts[1].label->getPositionY(), texts[2].label->getPositionY());
    // The newest of the unit's texts and the other unit's where a text alone would stand.
    const ax::Vec2 spacing = battle.mod().getPointsPerMapUnit();
    const float rise = spacing.y * (0.3f + 0.5f * 0.1f / systems::FloatingItemSystem::kLifetime);
    EXPECT_EQ(texts[2].label->getPosition(), art::layerPosition(battle.mod(), {1.0f, 1.0f}) + ax::Vec2(0.0f, rise));
    EXPECT_EQ(texts[3].label->getPosition(), art::layerPosition(battle.mod(), {4.0f, 0.0f}) + ax::Vec2(0.0f, rise));
    floating.clear();
    layer->release();
    ax::FileUtils::getInstance()->setSearchPaths(saved);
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

// Units play their actions' frames for their facing while drawing: a shot plays the shoot frames
// once, then the unit stands again; close combat plays both parties' melee frames; a unit without
// frames for an action keeps standing.
TEST_F(DrawSystemAnimationTest, ShotsAndMeleePlayTheirFramesOnceThenTheUnitStands)
{
    const uint8_t pixels[16] = {};
    auto* texture = new ax::Texture2D();
    texture->initWithData(pixels, sizeof(pixels), ax::backend::PixelFormat::RGBA8, ax::backend::PixelFormat::RGBA8, 4, 1);
    std::map<std::string, ax::SpriteFrame*> made;
    std::vector<std::string> names = framesOf("inf/stand/", 6);
    for (const std::string& name : framesOf("inf/shoot/0/", 9))
        names.push_back(name);
    for (const std::string& name : framesOf("inf/melee/3/", 3))
        names.push_back(name);
    for (const std::string& name : names) {
        made[name] = ax::SpriteFrame::createWithTexture(texture, ax::Rect(0.0f, 0.0f, 1.0f, 1.0f));
        ax::SpriteFrameCache::getInstance()->addSpriteFrame(made[name], name);
    }
    battle.add<components::PositionComponent>(1).position = ax::Vec3(2.0f, 1.0f, 0.0f);
    auto& facing = battle.add<components::FacingComponent>(1);
    facing.direction = ax::Vec2(1.0f, 0.0f); // facing 0
    battle.add<components::PositionComponent>(3).position = ax::Vec3(1.0f, 2.0f, 0.0f);

    ax::Node* layer = ax::Node::create();
    layer->retain();
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    draw.setDrawing(*layer, frames, battle.mod());
    draw.playActions(battle.events);
    constexpr float kStep = 1.0f / 6.0f; // a step of game time: 1/60 s
    draw.update(false, kStep);
    ax::Sprite* unit = draw.spriteOf(1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getSpriteFrame(), made["inf/stand/00.png"]);

    using scripting::EventData;
    using scripting::EventTypeId;
    battle.events.fire(EventData::make(EventTypeId::Fire, uint32_t{1}, uint32_t{5}, uint32_t{0}, std::string("musket")));
    EXPECT_EQ(draw.playingAction(1), 3);
    draw.update(false, kStep);
    EXPECT_EQ(unit->getSpriteFrame(), made["inf/shoot/0/00.png"]) << "the first frame at once";
    for (int step = 0; step < 8; ++step)
        draw.update(false, kStep); // 8/60 s more: frame 4
    EXPECT_EQ(unit->getSpriteFrame(), made["inf/shoot/0/04.png"]);
    for (int step = 0; step < 10; ++step)
        draw.update(false, kStep); // 18/60 s: the nine frames have played
    EXPECT_EQ(unit->getSpriteFrame(), made["inf/stand/00.png"]);
    EXPECT_EQ(draw.playingAction(1), 0);

    // Facing 3 (half way round) has melee frames, facing 0 none: the unit keeps standing there.
    battle.events.fire(EventData::make(EventTypeId::CloseCombat, int32_t{4}, uint32_t{1}, uint32_t{3}, int32_t{1},
        int32_t{0}, int32_t{0}));
    draw.update(false, kStep);
    EXPECT_EQ(unit->getSpriteFrame(), made["inf/stand/00.png"]);
    facing.direction = ax::Vec2(-1.0f, 0.0f);
    battle.events.fire(EventData::make(EventTypeId::CloseCombat, int32_t{4}, uint32_t{1}, uint32_t{3}, int32_t{1},
        int32_t{0}, int32_t{0}));
    draw.update(false, kStep);
    EXPECT_EQ(unit->getSpriteFrame(), made["inf/melee/3/00.png"]);
    EXPECT_EQ(draw.playingAction(3), 0) << "the gun has no melee frames";

    // Moving without walk frames: standing, still placed where it went.
    battle.entities.getComponent<components::PositionComponent>(3)->position = ax::Vec3(1.5f, 2.0f, 0.0f);
    draw.update(false, kStep);
    EXPECT_EQ(draw.playingAction(3), 0);
    EXPECT_EQ(draw.spriteOf(3)->getPosition(), art::layerPosition(battle.mod(), {1.5f, 2.0f}));

    draw.scenarioClosed();
    layer->release();
    ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    texture->release();
}

// Emitters: Constant ones run while the unit stands, Moving ones while it moves, each following it;
// Hit and Destruction ones play their frames once; an emitter without frames is logged once.
TEST(EmitterSystemTest, EmittersRunByTheirActivationAndOneShotsPlayOnce)
{
    vdl::test::SystemsBattle battle{3, 3};
    staticmodel::WeaponSpecManager weapons;
    art::ArtInfo info;
    info.addFrameNames(framesOf("smoke/", 3));
    info.addFrameNames(framesOf("sparks/", 2));
    art::FrameAnimationManager animations(info);
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    ax::Node* ground = ax::Node::create();
    ax::Node* units = ax::Node::create();
    ground->retain();
    units->retain();
    art::SpriteEmitterParticles particles(battle.mod(), *ground, frames, animations);
    art::ParticleSystemManager running(*units, particles);
    systems::EmitterSystem emitters(battle.entities, battle.events, weapons);

    auto& list = battle.add<components::EmittersComponent>(1);
    const auto entry = [](const char* name, components::EmitterActivation activation) {
        components::EmitterEntry e;
        e.emitterName = vdl::utils::StringPool::intern(name);
        e.activation = activation;
        return e;
    };
    list.emitters = {entry("smoke", components::EmitterActivation::Constant),
        entry("smoke", components::EmitterActivation::Moving), entry("sparks", components::EmitterActivation::Hit),
        entry("sparks", components::EmitterActivation::Destruction), entry("nothing", components::EmitterActivation::Hit)};
    list.emitters[0].position = ax::Vec3(0.5f, 0.0f, 0.0f);
    battle.add<components::PositionComponent>(1).position = ax::Vec3(1.0f, 1.0f, 0.0f);

    constexpr float kStep = 1.0f / 6.0f;
    emitters.update(false, kStep);
    EXPECT_EQ(particles.playing(), 0u) << "nothing while not drawing";
    emitters.setDrawing(particles, running);
    emitters.update(false, kStep);
    EXPECT_EQ(running.runningCount(), 1u) << "the constant smoke, not the moving one";
    ASSERT_EQ(units->getChildrenCount(), 1u);
    EXPECT_EQ(units->getChildren().at(0)->getPosition(), art::layerPosition(battle.mod(), {1.5f, 1.0f}));

    battle.entities.getComponent<components::PositionComponent>(1)->position = ax::Vec3(2.0f, 1.0f, 0.0f);
    emitters.update(false, kStep);
    EXPECT_EQ(running.runningCount(), 2u) << "moving: the dust of the move too";
    EXPECT_EQ(units->getChildren().at(0)->getPosition(), art::layerPosition(battle.mod(), {2.5f, 1.0f}));
    emitters.update(false, kStep);
    EXPECT_EQ(running.runningCount(), 1u) << "standing again";

    vdl::test::LogCapture log;
    using scripting::EventData;
    using scripting::EventTypeId;
    const auto hit = [&] {
        battle.events.fire(EventData::make(EventTypeId::Hit, uint32_t{2}, uint32_t{1}, std::string("musket"), int32_t{0},
            uint32_t{0}, uint32_t{0}, 0.0f, 0.0f, 0.0f, uint32_t{0}, int32_t{0}));
    };
    hit();
    hit();
    EXPECT_EQ(ground->getChildrenCount(), 2u) << "the sparks of each hit";
    EXPECT_EQ(log.count("warning: Emitter 'nothing' has no frames, not shown"), 1u) << ::testing::PrintToString(log.lines());
    for (int step = 0; step < 4; ++step)
        emitters.update(false, kStep); // 4/60 s: the two frames (2/30 s) have played
    EXPECT_EQ(ground->getChildrenCount(), 0u);
    EXPECT_EQ(running.runningCount(), 1u) << "the constant smoke runs on";

    battle.events.fire(EventData::make(EventTypeId::EntityWillBeDestroyed, uint32_t{1}, uint32_t{2}));
    EXPECT_EQ(ground->getChildrenCount(), 1u);
    battle.entities.destroyEntity(1, systems::kRemovedDestroyed);
    emitters.entityRemoved(1);
    emitters.update(false, kStep);
    EXPECT_EQ(running.runningCount(), 0u) << "a unit gone takes its emitters along";
    emitters.scenarioClosed();
    EXPECT_EQ(particles.playing(), 0u);
    ground->release();
    units->release();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
}

// 3D effects: a name "x.pfx" (with ",y.material") plays a particle system in the emitters' layer; a
// one-shot stops once its emitters are done or after 2 s, a running one on stop, and a stopped one
// goes 50 seconds later. A name that makes nothing is logged once.
TEST(EmitterSystemTest, ThreeDEffectsStartStopAndGo)
{
    vdl::test::SystemsBattle battle{3, 3};
    art::ArtInfo info;
    art::FrameAnimationManager animations(info);
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    ax::Node* ground = ax::Node::create();
    ax::Node* units = ax::Node::create();
    ground->retain();
    units->retain();
    ax::FileUtils* files = ax::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(std::getenv("VANDREL_TEST_DATA"), ax::FileUtils::SearchPathPosition::Front);
    {
        art::SpriteEmitterParticles particles(battle.mod(), *ground, frames, animations);
        art::ParticleSystemManager running(*units, particles);
        const auto effectIn = [](ax::Node* layer) {
            return layer->getChildrenCount() == 0 ? nullptr : dynamic_cast<ax::FxParticleSystem3D*>(layer->getChildren().at(0));
        };
        const auto technique = [](ax::FxParticleSystem3D* effect) {
            return static_cast<ax::FxParticleSystem3D*>(effect->getChildren().at(0));
        };

        // A burst: made by the first update, which stops the effect once it is made.
        ASSERT_TRUE(particles.emit("line.pfx", ax::Vec3(1.0f, 1.0f, 0.0f), 2.0f));
        ax::FxParticleSystem3D* burst = effectIn(ground);
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->getPosition(), art::layerPosition(battle.mod(), {1.0f, 1.0f}));
        EXPECT_EQ(burst->getScaleX(), 2.0f);
        EXPECT_EQ(technique(burst)->getState(), ax::ParticleSystem3D::State::Running);
        EXPECT_EQ(technique(burst)->getAliveParticleCount(), 0) << "no burst made yet";
        particles.update(0.1f);
        EXPECT_GT(technique(burst)->getAliveParticleCount(), 0);
        EXPECT_EQ(technique(burst)->getState(), ax::ParticleSystem3D::State::Stopped);
        particles.update(49.9f);
        EXPECT_EQ(ground->getChildrenCount(), 1u) << "its particles may still show";
        particles.update(0.2f);
        EXPECT_EQ(ground->getChildrenCount(), 0u);
        EXPECT_EQ(particles.playing(), 0u);

        // A steady emitter played once stops after 2 s.
        ASSERT_TRUE(particles.emit("point.pfx,renders.material", ax::Vec3(0.0f, 0.0f, 0.0f), 1.0f));
        ax::FxParticleSystem3D* steady = effectIn(ground);
        ASSERT_NE(steady, nullptr);
        particles.update(1.9f);
        EXPECT_EQ(technique(steady)->getState(), ax::ParticleSystem3D::State::Running);
        particles.update(0.2f);
        EXPECT_EQ(technique(steady)->getState(), ax::ParticleSystem3D::State::Stopped);

        // A running one follows its holder, stops on stop and goes 50 s later.
        running.run(7, "point.pfx", ax::Vec3(1.0f, 0.0f, 0.0f), 1.0f);
        ax::FxParticleSystem3D* smoke = effectIn(units);
        ASSERT_NE(smoke, nullptr);
        running.run(7, "point.pfx", ax::Vec3(2.0f, 0.0f, 0.0f), 1.0f);
        EXPECT_EQ(smoke->getPosition(), art::layerPosition(battle.mod(), {2.0f, 0.0f}));
        particles.update(30.0f);
        EXPECT_EQ(technique(smoke)->getState(), ax::ParticleSystem3D::State::Running) << "running ones have no time limit";
        running.stop(7);
        EXPECT_EQ(technique(smoke)->getState(), ax::ParticleSystem3D::State::Stopped);
        EXPECT_EQ(units->getChildrenCount(), 1u);
        particles.update(50.0f);
        EXPECT_EQ(units->getChildrenCount(), 0u);

        vdl::test::LogCapture log;
        EXPECT_FALSE(particles.emit("nothing.pfx", ax::Vec3(), 1.0f));
        EXPECT_FALSE(particles.emit("nothing.pfx", ax::Vec3(), 1.0f));
        EXPECT_EQ(log.count("warning: Effect 'nothing.pfx' could not be made, not shown"), 1u) << ::testing::PrintToString(log.lines());
        particles.clear();
    }
    files->setSearchPaths(searchPaths);
    ground->release();
    units->release();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    ax::FxParticleSystem3D::purgeLoadedMaterialFolders();
    ax::FxMaterialCache::destroyInstance();
    ax::FxScriptCompiler::destroyInstance();
    ax::FxTranslateManager::destroyInstance();
}

// The test data's particle scripts found through the search paths while a test lives.
class TestEffects {
public:
    TestEffects() : m_saved(ax::FileUtils::getInstance()->getSearchPaths())
    {
        ax::FileUtils::getInstance()->addSearchPath(std::getenv("VANDREL_TEST_DATA"), ax::FileUtils::SearchPathPosition::Front);
    }
    ~TestEffects()
    {
        ax::FileUtils::getInstance()->setSearchPaths(m_saved);
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        ax::FxParticleSystem3D::purgeLoadedMaterialFolders();
        ax::FxMaterialCache::destroyInstance();
        ax::FxScriptCompiler::destroyInstance();
        ax::FxTranslateManager::destroyInstance();
    }
    TestEffects(const TestEffects&) = delete;
    TestEffects& operator=(const TestEffects&) = delete;

    // The first technique of the effect `index` of `layer`.
    static ax::FxParticleSystem3D& technique(ax::Node& layer, size_t index = 0)
    {
        return *static_cast<ax::FxParticleSystem3D*>(layer.getChildren().at(index)->getChildren().at(0));
    }
    // Where the live particles of the technique are, and their colours.
    static std::vector<std::pair<ax::Vec3, ax::Vec4>> looks(ax::FxParticleSystem3D& technique)
    {
        std::vector<std::pair<ax::Vec3, ax::Vec4>> seen;
        ax::FxParticlePool& pool = technique.getVisualPool();
        for (ax::Particle3D* particle = pool.first(); particle != nullptr; particle = pool.next())
            seen.emplace_back(particle->position, particle->color);
        return seen;
    }

private:
    std::vector<std::string> m_saved;
};

// Effects advance by the game time they are given and by nothing else: a frame of the director in
// a running scene leaves them as they were, and the steps of a frame each advance them, however
// many steps a frame plays.
TEST(EmitterSystemTest, ThreeDEffectsAdvanceWithTheGameTimeNotTheFrameClock)
{
    vdl::test::SystemsBattle battle{3, 3};
    art::ArtInfo info;
    art::FrameAnimationManager animations(info);
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    TestEffects effects;
    ax::Node* ground = ax::Node::create();
    ground->retain();
    ground->onEnter(); // as in a scene the director runs
    {
        art::SpriteEmitterParticles particles(battle.mod(), *ground, frames, animations);
        ASSERT_TRUE(particles.emit("point.pfx", ax::Vec3(1.0f, 1.0f, 0.0f), 1.0f));
        ax::FxParticleSystem3D& spray = TestEffects::technique(*ground);
        ax::Director::getInstance()->getScheduler()->update(1.0f);
        EXPECT_EQ(spray.getTimeElapsedSinceStart(), 0.0f) << "a frame passed, but no game time";
        EXPECT_EQ(spray.getAliveParticleCount(), 0);
        // Half a second of game time in thirty steps, played in one frame.
        for (int step = 0; step < 30; ++step)
            particles.update(1.0f / 60.0f);
        EXPECT_NEAR(spray.getTimeElapsedSinceStart(), 0.5f, 1e-4f);
        // Sixty steps a second add up to the second only within a rounding: a particle more or less.
        EXPECT_NEAR(spray.getAliveParticleCount(), 5, 1) << "ten a second for half a second";
        // Past the one-shot's two seconds it stops, and its particles live out their five.
        for (int step = 0; step < 150; ++step)
            particles.update(1.0f / 60.0f);
        EXPECT_EQ(spray.getState(), ax::ParticleSystem3D::State::Stopped);
        EXPECT_NEAR(spray.getAliveParticleCount(), 20, 1);
        particles.update(4.9f);
        EXPECT_EQ(spray.getAliveParticleCount(), 0) << "seven seconds in: the last one, made at two, is gone";
        particles.clear();
    }
    ground->onExit();
    ground->release();
}

// The effects' random sources (the particle code's own, and the engine's that colour ranges draw
// on) start afresh with the emitters and when they are cleared (a scenario closed): the same effects
// given the same game time show the same particles every time.
TEST(EmitterSystemTest, ThreeDEffectsRepeatTheirParticlesEveryRun)
{
    vdl::test::SystemsBattle battle{3, 3};
    art::ArtInfo info;
    art::FrameAnimationManager animations(info);
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    TestEffects effects;
    ax::Node* ground = ax::Node::create();
    ground->retain();
    const auto play = [&](art::SpriteEmitterParticles& particles) {
        // Boxed positions and a colour range: both sources drawn on.
        EXPECT_TRUE(particles.emit("billboard.pfx", ax::Vec3(1.0f, 1.0f, 0.0f), 1.0f));
        for (int step = 0; step < 6; ++step)
            particles.update(1.0f / 60.0f);
        return TestEffects::looks(TestEffects::technique(*ground));
    };
    {
        art::SpriteEmitterParticles particles(battle.mod(), *ground, frames, animations);
        const std::vector<std::pair<ax::Vec3, ax::Vec4>> first = play(particles);
        ASSERT_GE(first.size(), 3u);
        EXPECT_NE(first[0].second, first[1].second) << "colours drawn from the range";
        particles.clear();
        EXPECT_EQ(play(particles), first) << "after the clear";
        particles.clear();
        // Whatever drew on the sources before the emitters were made.
        ax::fxRandomUnit();
        ax::randomEngine()();
        art::SpriteEmitterParticles again(battle.mod(), *ground, frames, animations);
        EXPECT_EQ(play(again), first) << "with new emitters";
        again.clear();
    }
    ground->release();
}

// An effect whose technique draws ribbon trails plays to its end and goes: the trails' node, which
// leaves the effect's children as the technique winds down, is not walked after it went.
TEST(EmitterSystemTest, AnEffectDrawingTrailsWindsDownAndGoes)
{
    vdl::test::SystemsBattle battle{3, 3};
    art::ArtInfo info;
    art::FrameAnimationManager animations(info);
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    TestEffects effects;
    ax::Node* ground = ax::Node::create();
    ground->retain();
    {
        art::SpriteEmitterParticles particles(battle.mod(), *ground, frames, animations);
        ASSERT_TRUE(particles.emit("trail.pfx", ax::Vec3(1.0f, 1.0f, 0.0f), 1.0f));
        // Frame by frame, each ending with the autorelease pool drained, as the program runs.
        const auto playFrames = [&](int count, float seconds) {
            for (int i = 0; i < count; ++i) {
                particles.update(seconds);
                ax::PoolManager::getInstance()->getCurrentPool()->clear();
            }
        };
        playFrames(1, 0.1f);
        ASSERT_EQ(ground->getChildren().at(0)->getChildrenCount(), 2u) << "the technique and its trails' node";
        playFrames(3, 5.0f); // stopped at two seconds; its particles live ten
        EXPECT_EQ(ground->getChildren().at(0)->getChildrenCount(), 1u) << "wound down: the trails' node gone";
        playFrames(10, 5.0f);
        EXPECT_EQ(particles.playing(), 0u);
    }
    ground->release();
}

// A projectile that comes down where it was aimed plays its Destruction effect where it lands as
// it leaves the game; one that vanishes in flight, or a unit that leaves, plays nothing.
TEST(EmitterSystemTest, AShellThatLandsBurstsWhereItLands)
{
    vdl::test::SystemsBattle battle{3, 3};
    staticmodel::WeaponSpecManager weapons;
    art::ArtInfo info;
    art::FrameAnimationManager animations(info);
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    TestEffects effects;
    ax::Node* ground = ax::Node::create();
    ax::Node* units = ax::Node::create();
    ground->retain();
    units->retain();
    {
        art::SpriteEmitterParticles particles(battle.mod(), *ground, frames, animations);
        art::ParticleSystemManager running(*units, particles);
        systems::EmitterSystem emitters(battle.entities, battle.events, weapons);
        emitters.setDrawing(particles, running);
        struct Case {
            const char* what;
            bool projectile;
            ax::Vec3 velocity;
            int reason;
            bool bursts;
        };
        const Case cases[] = {
            {"a shell come to rest where it struck", true, ax::Vec3(), systems::kRemovedLeftGame, true},
            {"a shell that vanishes in flight", true, ax::Vec3(3.0f, 0.0f, -1.0f), systems::kRemovedLeftGame, false},
            {"a unit that leaves the map", false, ax::Vec3(), systems::kRemovedLeftGame, false},
            {"a shell a script removes", true, ax::Vec3(), systems::kRemovedByScript, false},
        };
        const state::EntityID shell = 40;
        for (const Case& c : cases) {
            battle.placeAt(shell, 4);
            if (c.projectile)
                battle.add<components::ProjectileComponent>(shell);
            battle.add<components::MoveComponent>(shell).velocity = c.velocity;
            components::EmitterEntry burst;
            burst.emitterName = vdl::utils::StringPool::intern("line.pfx");
            burst.activation = components::EmitterActivation::Destruction;
            battle.add<components::EmittersComponent>(shell).emitters = {burst};
            // As the store tells its systems, with the components still there to read.
            emitters.entityWillBeRemoved(shell, c.reason);
            battle.entities.destroyEntity(shell, c.reason);
            ASSERT_EQ(ground->getChildrenCount(), c.bursts ? 1u : 0u) << c.what;
            if (c.bursts) {
                const staticmodel::Hex* hex = battle.world->hexAt(4);
                EXPECT_EQ(ground->getChildren().at(0)->getPosition(), art::layerPosition(battle.mod(), hex->centre())) << c.what;
            }
            particles.clear();
        }
        emitters.scenarioClosed();
    }
    ground->release();
    units->release();
}

// The six standing frames of the symbol "infantry" in the frame cache, and their animations.
struct InfantrySymbolFrames {
    InfantrySymbolFrames()
    {
        const uint8_t pixels[16] = {};
        texture->initWithData(pixels, sizeof(pixels), ax::backend::PixelFormat::RGBA8, ax::backend::PixelFormat::RGBA8, 4, 1);
        for (const std::string& name : framesOf("infantry/stand/", 6)) {
            info.addFrameNames({name});
            standing.push_back(ax::SpriteFrame::createWithTexture(texture, ax::Rect(0.0f, 0.0f, 1.0f, 1.0f)));
            ax::SpriteFrameCache::getInstance()->addSpriteFrame(standing.back(), name);
        }
    }
    ~InfantrySymbolFrames()
    {
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        texture->release();
    }
    ax::Texture2D* texture = new ax::Texture2D();
    art::ArtInfo info;
    std::vector<ax::SpriteFrame*> standing;
    art::FrameAnimationManager animations{info};
};

// Symbols: one sprite per unit with a symbol and a position, its frame by facing, tinted with its
// side's alliance colour; the symbols' sheets are what the scenario requires.
TEST(SymbolDrawSystemTest, SymbolsShowTheirFacingInTheirSidesColour)
{
    vdl::test::SystemsBattle battle{3, 3};
    InfantrySymbolFrames art;
    const std::vector<ax::SpriteFrame*>& standing = art.standing;
    art::FrameAnimationManager& animations = art.animations;
    // 1: an Empire unit facing 60 degrees; 2: a unit of no side; 3: a symbol without a position.
    battle.add<components::SideComponent>(10).alliance = "Empire";
    battle.add<components::SymbolDrawComponent>(1).symbol = "infantry";
    battle.add<components::PositionComponent>(1).position = ax::Vec3(1.0f, 1.0f, 0.0f);
    battle.add<components::FacingComponent>(1).direction = ax::Vec2(0.5f, 0.8660254f);
    battle.add<components::AllegianceComponent>(1).side = 10;
    battle.add<components::SymbolDrawComponent>(2).symbol = "general/hq";
    battle.add<components::PositionComponent>(2).position = ax::Vec3(2.0f, 1.0f, 0.0f);
    battle.add<components::SymbolDrawComponent>(3).symbol = "infantry";

    systems::SymbolDrawSystem symbols(battle.entities);
    std::set<std::string> sheets;
    symbols.addRequiredResources(sheets);
    EXPECT_EQ(sheets, (std::set<std::string>{"general", "infantry"}));

    ax::Node* layer = ax::Node::create();
    layer->retain();
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    symbols.setDrawing(*layer, frames, battle.mod(), animations);
    symbols.update(false, 1.0f / 6.0f);
    ax::Sprite* unit = symbols.spriteOf(1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getSpriteFrame(), standing[1]);
    EXPECT_EQ(unit->getColor(), battle.mod().getAllianceColour("Empire"));
    EXPECT_NE(unit->getColor(), ax::Color3B(255, 255, 255)) << "the sample mod gives the Empire a colour";
    ASSERT_NE(symbols.spriteOf(2), nullptr);
    EXPECT_EQ(symbols.spriteOf(2)->getColor(), ax::Color3B(255, 255, 255));
    EXPECT_EQ(symbols.spriteOf(3), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 2u);

    battle.entities.getComponent<components::PositionComponent>(1)->position = ax::Vec3(2.0f, 2.0f, 0.0f);
    symbols.zoomChanged();
    EXPECT_EQ(unit->getPosition(), art::layerPosition(battle.mod(), {2.0f, 2.0f}));
    symbols.scenarioClosed();
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    layer->release();
}

// The symbol a destroyed unit leaves is drawn as its remnant fades: whole for the moment of its
// destruction, faint while it waits for the next turn, fading out after it; a unit's own symbol is
// never faded.
TEST(SymbolDrawSystemTest, ARemnantsSymbolFadesAsTheRemnant)
{
    struct Case {
        float countdown; // the remnant's "c"; NAN: a unit, no remnant
        uint8_t opacity;
    };
    for (const Case& c : {Case{NAN, 255}, Case{1.0f, 255}, Case{-1.0f, 84}, Case{-2.0f, 84},
             Case{-10.333335f, 42}, Case{-18.6f, 0}}) {
        vdl::test::SystemsBattle battle{3, 3};
        InfantrySymbolFrames art;
        battle.add<components::SymbolDrawComponent>(1).symbol = "infantry";
        battle.add<components::PositionComponent>(1).position = ax::Vec3(1.0f, 1.0f, 0.0f);
        if (!std::isnan(c.countdown))
            battle.add<components::RemnantComponent>(1).countdown = c.countdown;
        systems::SymbolDrawSystem symbols(battle.entities);
        ax::Node* layer = ax::Node::create();
        layer->retain();
        const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
        symbols.setDrawing(*layer, frames, battle.mod(), art.animations);
        symbols.update(false, 1.0f / 6.0f);
        ASSERT_NE(symbols.spriteOf(1), nullptr);
        EXPECT_NEAR(symbols.spriteOf(1)->getOpacity(), c.opacity, 1) << c.countdown;
        symbols.scenarioClosed();
        layer->release();
    }
}

// Strength bars: one per unit with hit points and a position, as long as the share left; drawn
// again only when a unit moved or was hit, or the zoom changed.
TEST(StatsDrawSystemTest, OneStrengthBarPerUnitRedrawnWhenSomethingChanged)
{
    vdl::test::SystemsBattle battle{3, 3};
    systems::StatsDrawSystem stats(battle.entities);
    // 1: full strength; 2: at a quarter; 3: hit points but no position; 4: carried inside another.
    auto& full = battle.add<components::HitPointsComponent>(1);
    full.c = full.f = 4;
    battle.add<components::PositionComponent>(1).position = ax::Vec3(1.0f, 1.0f, 0.0f);
    auto& hurt = battle.add<components::HitPointsComponent>(2);
    hurt.c = 1;
    hurt.f = 4;
    battle.add<components::PositionComponent>(2).position = ax::Vec3(2.0f, 1.0f, 0.0f);
    battle.add<components::HitPointsComponent>(3).c = 2;
    battle.add<components::HitPointsComponent>(4).c = 2;
    battle.add<components::PositionComponent>(4).position = ax::Vec3(2.0f, 2.0f, 0.0f);
    battle.add<components::ModelDrawComponent>(4).hidden = true;

    stats.update(false, 0.1f);
    EXPECT_EQ(stats.barCount(), 0u) << "nothing drawn without a layer";

    ax::Node* layer = ax::Node::create();
    layer->retain();
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    stats.setDrawing(*layer, frames, battle.mod());
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    auto* node = dynamic_cast<ax::DrawNode*>(layer->getChildren().at(0));
    ASSERT_NE(node, nullptr);
    stats.update(false, 0.1f);
    EXPECT_EQ(stats.barCount(), 2u);
    // Each bar is a backing and a strength rectangle, two triangles each.
    ASSERT_EQ(node->getVertices().size(), 2u * 2u * 2u * 3u);
    const auto width = [&](size_t rectangle) {
        float low = 1e9f, high = -1e9f;
        for (size_t v = rectangle * 6; v < rectangle * 6 + 6; ++v) {
            low = std::min(low, node->getVertices()[v].vertices.x);
            high = std::max(high, node->getVertices()[v].vertices.x);
        }
        return high - low;
    };
    EXPECT_NEAR(width(1), width(0), 1e-3f) << "full strength fills its bar";
    EXPECT_NEAR(width(3), width(2) * 0.25f, 1e-3f) << "a quarter left fills a quarter";

    // Nothing changed: nothing drawn again (the triangles stay those of before).
    node->drawLine(ax::Vec2(0, 0), ax::Vec2(1, 1), ax::Color4F(1, 1, 1, 1));
    const size_t marked = node->getVertices().size();
    stats.update(false, 0.1f);
    EXPECT_EQ(node->getVertices().size(), marked);
    // A hit redraws; so does a zoom change.
    hurt.c = 2;
    stats.update(false, 0.1f);
    EXPECT_EQ(node->getVertices().size(), 2u * 2u * 2u * 3u);
    EXPECT_NEAR(width(3), width(2) * 0.5f, 1e-3f);
    node->drawLine(ax::Vec2(0, 0), ax::Vec2(1, 1), ax::Color4F(1, 1, 1, 1));
    stats.zoomChanged();
    EXPECT_EQ(node->getVertices().size(), 2u * 2u * 2u * 3u);

    stats.scenarioClosed();
    EXPECT_EQ(stats.barCount(), 0u);
    EXPECT_TRUE(node->getVertices().empty());
    layer->release();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
}

// A unit that waits to arrive off the hexes shows neither its symbol nor its strength bar, while
// the unit on the map shows both; once it arrives on its hex it is drawn there.
TEST(SymbolDrawSystemTest, AUnitWaitingToArriveIsDrawnOnlyOnceItArrives)
{
    vdl::test::SystemsBattle battle{4, 4};
    InfantrySymbolFrames art;
    systems::OffMapEntitySystem offMap{battle.entities, battle.events, battle.positions, battle.mod()};
    offMap.scenarioLoaded(*battle.world);
    // 1 on a hex; 2 waiting at the map's left, its deployment not yet made.
    for (uint32_t id : {1u, 2u}) {
        battle.add<components::SymbolDrawComponent>(id).symbol = "infantry";
        auto& points = battle.add<components::HitPointsComponent>(id);
        points.c = points.f = 4;
    }
    battle.unitAt(1, 5, 1);
    battle.add<components::PositionComponent>(2).position = ax::Vec3(-2.0f, 0.0f, 0.0f);
    auto& deployment = battle.add<components::DeploymentComponent>(2);
    deployment.area = vdl::utils::StringPool::intern("south-road");

    systems::SymbolDrawSystem symbols(battle.entities);
    systems::StatsDrawSystem stats(battle.entities);
    symbols.setArrivals(offMap);
    stats.setArrivals(offMap);
    ax::Node* layer = ax::Node::create();
    layer->retain();
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    symbols.setDrawing(*layer, frames, battle.mod(), art.animations);
    stats.setDrawing(*layer, frames, battle.mod());
    const auto shown = [&](uint32_t id) { return symbols.spriteOf(id) != nullptr && symbols.spriteOf(id)->isVisible(); };

    symbols.update(false, 0.1f);
    stats.update(false, 0.1f);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(2)) << "no symbol off the map's edge";
    EXPECT_EQ(stats.barCount(), 1u) << "no strength bar for the waiting unit";

    // It arrives as the deployment rules bring it: on a hex of the map, deployed.
    const ax::Vec2 at = battle.world->hexAt(6)->centre();
    battle.entities.getComponent<components::PositionComponent>(2)->position = ax::Vec3(at.x, at.y, 0.0f);
    deployment.deployed = true;
    battle.positions.markDirty();
    symbols.update(false, 0.1f);
    stats.update(false, 0.1f);
    EXPECT_TRUE(shown(2));
    EXPECT_EQ(symbols.spriteOf(2)->getPosition(), art::layerPosition(battle.mod(), at));
    EXPECT_EQ(stats.barCount(), 2u);

    symbols.scenarioClosed();
    stats.scenarioClosed();
    layer->release();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
}

// The hex outline overlay outlines the map's hexes it is given and nothing off the map; the plan
// view outlines its selected unit's hex and sets its ring there, following the unit.
TEST(PlanViewSystemTest, TheSelectedUnitsHexIsOutlinedAndRingedWhereverItGoes)
{
    vdl::test::SystemsBattle battle{3, 3};
    ASSERT_NE(battle.world, nullptr);
    ax::Node* layer = ax::Node::create();
    layer->retain();
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    art::HexOutlineOverlay highlight(*layer, battle.mod(), frames);
    highlight.show({0});
    EXPECT_TRUE(highlight.shown().empty()) << "nothing without a map";
    highlight.setWorld(battle.world.get());
    highlight.show({0, 4, -1, 9, 12});
    EXPECT_EQ(highlight.shown(), (std::set<int32_t>{0, 4})) << "hexes off the map are skipped";
    EXPECT_FALSE(highlight.node().getVertices().empty());
    for (int32_t index : {0, 4, 8}) {
        const ax::Vec2 centre = battle.world->hexAt(index)->centre();
        EXPECT_EQ(highlight.hexAt(centre), index);
    }
    EXPECT_EQ(highlight.hexAt(ax::Vec2(-50.0f, -50.0f)), -1);
    highlight.clear();
    EXPECT_TRUE(highlight.node().getVertices().empty());

    ax::Node* ring = ax::Node::create();
    layer->addChild(ring);
    systems::PlanViewSystem plan(battle.entities);
    plan.setHexHighlight(&highlight, ring);
    EXPECT_FALSE(ring->isVisible()) << "no unit selected";
    const ax::Vec2 first = battle.world->hexAt(4)->centre();
    battle.add<components::PositionComponent>(7).position = ax::Vec3(first.x, first.y, 0.0f);
    plan.select(true, 7);
    EXPECT_EQ(highlight.shown(), (std::set<int32_t>{4}));
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->getPosition(), art::layerPosition(battle.mod(), first));
    const ax::Vec2 next = battle.world->hexAt(5)->centre();
    battle.entities.getComponent<components::PositionComponent>(7)->position = ax::Vec3(next.x, next.y, 0.0f);
    plan.update(false, 0.1f);
    EXPECT_EQ(highlight.shown(), (std::set<int32_t>{5}));
    EXPECT_EQ(ring->getPosition(), art::layerPosition(battle.mod(), next));
    EXPECT_FALSE(plan.mapTouched(next)) << "the plan view claims no tap";
    plan.entityRemoved(7);
    EXPECT_TRUE(highlight.shown().empty());
    EXPECT_FALSE(ring->isVisible());
    plan.setHexHighlight(nullptr, nullptr);
    layer->release();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace
