/*
 * Checks what a destroyed unit leaves behind and how that remnant ages. Destroying an entity is
 * what creates the remnant, and the reason given decides whether there is one. Its countdown then
 * carries the whole life cycle: positive while the wreck is being destroyed, -1 while it waits for
 * a turn to start, and from -2 downwards while it fades. Updates move the countdown along, and a
 * StartTurn event starts the fade.
 */
#include "game/systems/SystemsFixture.h"

#include "art/ModelResources.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/RemnantComponent.h"
#include "components/SymbolDrawComponent.h"
#include "support/LogCapture.h"
#include "staticmodel/ModelSpec.h"
#include "systems/RemnantSystem.h"

#include <gtest/gtest.h>

namespace remnant_system_test {

using components::ComponentType;
using scripting::EventData;
using scripting::EventTypeId;

constexpr float kStep = 1.0f / 6.0f;
// The sample mod drawn by models rather than symbols.
const std::vector<std::pair<std::string, std::string>> kModelView{{"\"supportsSymbolView\": true", "\"supportsSymbolView\": false"}};

class RemnantTest : public ::testing::Test {
protected:
    // The default edits switch the symbol view off, so units leave wrecks drawn by models. The
    // symbol tests pass an empty list to keep the mod as it is.
    explicit RemnantTest(const std::vector<std::pair<std::string, std::string>>& edits = kModelView)
        : battle(4, 4, {}, "", edits)
    {
        battle.systems.addSystem(remnants);
        remnants.scenarioLoaded(*battle.world);
        // A model wreck's countdown starts from this value, so it takes 12 steps of a sixth to
        // reach 0.
        wreckSpec.destructionTime = 2.0f;
    }

    std::vector<uint32_t> remnantIds() { return battle.entities.holdersInIdOrder(ComponentType::Remnant); }
    components::RemnantComponent& remnantOf(uint32_t id) { return *battle.entities.getComponent<components::RemnantComponent>(id); }
    uint32_t modelUnit(uint32_t id, int hex, const art::ModelResources* model)
    {
        battle.unitAt(id, hex, 1);
        // The facing is a known one, so a test can tell from the y value whether a wreck was
        // turned. The model may be null.
        battle.add<components::FacingComponent>(id).direction = ax::Vec2{0.0f, 1.0f};
        battle.add<components::ModelDrawComponent>(id).model = model;
        return id;
    }

    vdl::test::SystemsBattle battle;
    systems::RemnantSystem remnants{battle.entities, battle.events, battle.mod(), battle.die};
    staticmodel::ModelSpec wreckSpec;
    art::ModelResources wreck{wreckSpec};
};

TEST_F(RemnantTest, OnlyEntitiesDestroyedInPlayLeaveRemnants)
{
    // None of these reasons leaves a remnant, which also frees id 10 and the hex for the next
    // round.
    for (int reason : {systems::kRemovedByScript, systems::kRemovedLeftGame, systems::kRemovedMerged}) {
        modelUnit(10, 5, &wreck);
        battle.entities.destroyEntity(10, reason);
        EXPECT_TRUE(remnantIds().empty()) << reason;
    }
    modelUnit(10, 5, &wreck);
    battle.entities.destroyEntity(10, systems::kRemovedDestroyed);
    ASSERT_EQ(remnantIds().size(), 1u);
    EXPECT_FLOAT_EQ(remnantOf(remnantIds()[0]).countdown, 2.0f);
}

// Follows one wreck through its whole life. The 130 steps go far beyond the 12 that its countdown
// needs, to show that it stays at -1 until a turn starts.
TEST_F(RemnantTest, AWreckCountsDownWaitsForTheTurnThenFadesAndGoes)
{
    modelUnit(10, 5, &wreck);
    battle.entities.destroyEntity(10, systems::kRemovedDestroyed);
    const uint32_t id = remnantIds().at(0);
    for (int i = 0; i < 130; ++i)
        remnants.update(false, kStep);
    EXPECT_FLOAT_EQ(remnantOf(id).countdown, -1.0f) << "expired and waiting";
    battle.events.fire(EventData(EventTypeId::StartTurn));
    EXPECT_FLOAT_EQ(remnantOf(id).countdown, -2.0f);
    // Recording starts after StartTurn was fired, so the list holds just what the fade itself
    // causes.
    battle.recordEvents();
    // The fade is bracketed rather than hit exactly: the wreck is still there after 995 steps and
    // gone after 1001. This leaves room for rounding in the many small subtractions.
    for (int i = 0; i < 995; ++i)
        remnants.update(false, kStep);
    EXPECT_TRUE(battle.entities.exists(id));
    for (int i = 0; i < 6; ++i)
        remnants.update(false, kStep);
    EXPECT_FALSE(battle.entities.exists(id)) << "the fade lasts about 1000 steps";
    ASSERT_EQ(battle.fired.size(), 1u);
    EXPECT_EQ(battle.fired[0].id, EventTypeId::EntityRemoved);
}

// The countdown of -5 is in the range where a wreck would be fading, and 2000 steps are about
// twice as long as a fade takes. The smoke flag alone keeps it from changing.
TEST_F(RemnantTest, ASmokeRemnantNeverChanges)
{
    battle.placeAt(40, 2);
    auto& smoke = battle.add<components::RemnantComponent>(40);
    smoke.smoke = true;
    smoke.countdown = -5.0f;
    for (int i = 0; i < 2000; ++i)
        remnants.update(false, kStep);
    EXPECT_FLOAT_EQ(smoke.countdown, -5.0f);
}

// Without a model there is no destruction time to count down from, so the remnant starts at -1,
// already waiting.
TEST_F(RemnantTest, AWreckWithoutAModelWaitsForTheNextTurnWithAWarning)
{
    vdl::test::LogCapture log;
    modelUnit(10, 5, nullptr);
    battle.entities.destroyEntity(10, systems::kRemovedDestroyed);
    EXPECT_FLOAT_EQ(remnantOf(remnantIds().at(0)).countdown, -1.0f);
    EXPECT_TRUE(log.contains("No modelResource when creating remnant for 10"));
}

TEST_F(RemnantTest, AScatteredFiguresFacingComesFromTheSeededDie)
{
    // Builds a parent with three figures, destroys the middle one and returns the facing of its
    // wreck. The remnant and the parent are removed at the end so that a second call can start
    // over.
    const auto wreckFacing = [&](const std::string& seed) {
        battle.die.setStateFromText(seed);
        auto& links = battle.add<components::ChildLinksComponent>(100);
        for (uint32_t figure : {10u, 11u, 12u}) {
            modelUnit(figure, 5, &wreck);
            battle.add<components::ParentLinkComponent>(figure).parent = 100;
            components::ChildLink link;
            link.entity = figure;
            links.links.push_back(link);
        }
        battle.entities.destroyEntity(11, systems::kRemovedDestroyed);
        const uint32_t id = remnantIds().back();
        const ax::Vec2 facing = battle.entities.getComponent<components::FacingComponent>(id)->direction;
        battle.entities.destroyEntity(id, systems::kRemovedByScript);
        battle.entities.destroyEntity(100, systems::kRemovedByScript);
        return facing;
    };
    const ax::Vec2 first = wreckFacing("12345");
    const ax::Vec2 again = wreckFacing("12345");
    // The same seed must give the same bits, so the values are compared exactly and without a
    // tolerance.
    EXPECT_EQ(first.x, again.x);
    EXPECT_EQ(first.y, again.y);
    EXPECT_NE(first.y, 1.0f) << "the figure was scattered";
    EXPECT_NE(battle.die.stateText(), "12345") << "the draw used the die";
}

TEST(RemnantVisual, AnswersByPhaseAndKind)
{
    staticmodel::ModelSpec spec;
    spec.destructionTime = 4.0f;
    art::ModelResources model(spec);
    components::ModelDrawComponent draw;
    draw.model = &model;
    components::RemnantComponent remnant;
    struct Case {
        float c;
        bool withDraw;
        int kind;
        float expected;
    };
    // With a destruction time of 4, kind 2 rises from 0 at countdown 4 to 1 at countdown 0.
    // Halfway, at 2, kinds 1 and 7 give 0.5 while kind 0 is still 1. In the fade, kind 0 falls
    // from 1 at -2 to 0 at -18.66667.
    const Case cases[] = {
        {4.0f, true, 2, 0.0f}, {0.0f, true, 2, 1.0f}, {1.0f, false, 2, 0.999999f}, {2.0f, true, 1, 0.5f},
        {2.0f, true, 0, 1.0f}, {2.0f, true, 7, 0.5f}, {-1.0f, true, 1, 0.0f}, {-1.0f, false, 0, 0.333333f},
        {-2.0f, true, 0, 1.0f}, {-18.66667f, true, 0, 0.0f}, {-10.0f, true, 1, 0.0f}};
    for (const Case& c : cases) {
        remnant.countdown = c.c;
        EXPECT_NEAR(systems::RemnantSystem::remnantVisual(&remnant, c.withDraw ? &draw : nullptr, c.kind), c.expected, 1e-5f)
            << c.c << " " << c.kind;
    }
    // Without a remnant the answer is a fixed middle value, and the draw component isn't needed
    // for it.
    EXPECT_FLOAT_EQ(systems::RemnantSystem::remnantVisual(nullptr, &draw, 2), 0.5f);
}

class SymbolRemnantTest : public RemnantTest {
protected:
    SymbolRemnantTest() : RemnantTest({}) {}
};

TEST_F(SymbolRemnantTest, ASymbolUnitLeavesADestroyedSymbolButAFigureOfARegimentDoesNot)
{
    battle.unitAt(10, 5, 1);
    battle.add<components::SymbolDrawComponent>(10).symbol = "inf";
    battle.entities.destroyEntity(10, systems::kRemovedDestroyed);
    ASSERT_EQ(remnantIds().size(), 1u);
    const uint32_t id = remnantIds()[0];
    EXPECT_TRUE(battle.entities.getComponent<components::SymbolDrawComponent>(id)->destroyed);
    // The unit has no model, so the countdown isn't the 2 seen for model wrecks.
    EXPECT_FLOAT_EQ(remnantOf(id).countdown, 1.0f);

    battle.add<components::ChildLinksComponent>(100);
    battle.unitAt(11, 5, 1);
    battle.add<components::SymbolDrawComponent>(11);
    battle.add<components::ParentLinkComponent>(11).parent = 100;
    battle.entities.destroyEntity(11, systems::kRemovedDestroyed);
    // The first unit's remnant is still there, so a count of 1 means that the figure added none.
    EXPECT_EQ(remnantIds().size(), 1u);
}

} // namespace remnant_system_test
