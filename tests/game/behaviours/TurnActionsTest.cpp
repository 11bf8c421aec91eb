/*
 * Checks what happens when a side ends its turn or phase or resigns. Some tests hand an order to a
 * turn counter entity and tick its tree once, then look at the phasing side, the game turn, the
 * stage and the events fired. Others call a single step of an EndTurnAction directly and compare
 * it with the roll it is about to get, read beforehand from a copy of the battle's die.
 * RecordingLog sits behind the node services and keeps the rolls that the actions report.
 */
#include "BehaviourFixture.h"
#include "support/LogCapture.h"

#include "behaviours/TurnActions.h"
#include "components/BuffComponent.h"
#include "components/DeploymentComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/AllegianceComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/RemnantComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/BattleLogSink.h"
#include "orders/SideOrders.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

namespace behaviours {
namespace {

using scripting::EventTypeId;
using vdl::test::BehaviourBattle;

// Keeps the random value records in the order they arrive and drops everything else the sink is
// told. Tests clear records before a step, so that the size afterwards is the number of rolls that
// step reported.
struct RecordingLog final : gamerules::BattleLogSink {
    void logOrder(const orders::Order&, uint32_t, bool) override {}
    void logRangedAttack(const combat::RangedCombat&) override {}
    void markOverwatchAttack() override {}
    void logRandomValues(const replay::RandomValuesRecord& record) override { records.push_back(record); }
    bool isExiting() const override { return false; }
    std::vector<replay::RandomValuesRecord> records;
};

// Three sides and a turn counter in play, with side 5 both first and phasing. Each branch of the
// tree opens with HaveOrder, so an order reaches just the action of its own kind and a tick
// without a matching order does nothing. Tests change counter directly to set up other stages.
class TurnActionsTest : public ::testing::Test {
protected:
    TurnActionsTest()
    {
        battle.nodeServices.use(log);
        // The side ids have gaps, so the next side can't be found by adding one to the current
        // side.
        for (uint32_t side : {2u, 5u, 9u})
            battle.add<components::SideComponent>(side);
        counter.phasingSide = 5;
        counter.firstSide = 5;
        counter.gameTurn = 1;
        counter.stage = components::TurnCounterStage::Playing;
        tree = battle.tree(R"({"type": "Priority", "children": [
            {"type": "Sequence", "children": [{"type": "HaveOrder", "order": "EndTurn"}, {"type": "EndTurn"}]},
            {"type": "Sequence", "children": [{"type": "HaveOrder", "order": "EndPhase"}, {"type": "EndPhase"}]},
            {"type": "Sequence", "children": [{"type": "HaveOrder", "order": "Resign"}, {"type": "Resign"}]}]})");
        battle.treeFor(kCounter, tree.get());
    }

    // Gives the counter entity an order from the phasing side, replacing any earlier one, and
    // returns the result of a single tick. The order type is a template argument and can't be
    // chosen at run time, hence one branch for each kind; any type other than EndTurn and EndPhase
    // becomes a Resign.
    NodeResult give(orders::OrderType type)
    {
        auto* component = battle.entities.getComponent<components::BehaviourTreeComponent>(kCounter);
        if (type == orders::OrderType::EndTurn)
            component->currentOrder = std::make_shared<orders::SideOrder<orders::OrderType::EndTurn>>(counter.phasingSide);
        else if (type == orders::OrderType::EndPhase)
            component->currentOrder = std::make_shared<orders::SideOrder<orders::OrderType::EndPhase>>(counter.phasingSide);
        else
            component->currentOrder = std::make_shared<orders::SideOrder<orders::OrderType::Resign>>(counter.phasingSide);
        return battle.tick(*tree, kCounter);
    }

    // The next raw D6 and D12 the battle's die will give, read from a copy of it.
    int32_t peekD6() const
    {
        // Rolling the copy leaves the battle's die where it was, so the action's next roll gives
        // the same number. It has to be read before the action runs.
        gamerules::Die copy = battle.die;
        return copy.rollD6();
    }
    int32_t peekD12() const
    {
        gamerules::Die copy = battle.die;
        return copy.rollD12();
    }

    static constexpr state::EntityID kCounter = 100;
    BehaviourBattle battle;
    RecordingLog log;
    // Members are initialised in the order they are declared, so battle has to stay above this
    // line, which already uses it.
    components::TurnCounterComponent& counter = battle.add<components::TurnCounterComponent>(kCounter);
    std::unique_ptr<BehaviourTree> tree;
};

// Sides play in rising id order from the first side and then wrap: 5, 9, 2 and back to 5. Only the
// step from 2 to 5 closes a game turn, taking gameTurn from 1 to 2 and putting EndGameTurn and
// StartGameTurn between the usual EndTurn and StartTurn.
TEST_F(TurnActionsTest, TurnOrderStartsWithTheFirstSideAndWrapsAddingAGameTurn)
{
    EXPECT_EQ(sideTurnOrder(battle.entities, counter), (std::vector<uint32_t>{5, 9, 2}));

    EXPECT_EQ(give(orders::OrderType::EndTurn), NodeResult::Succeeded);
    EXPECT_EQ(counter.phasingSide, 9u);
    EXPECT_EQ(counter.gameTurn, 1);
    EXPECT_EQ(battle.firedIds(), (std::vector<EventTypeId>{EventTypeId::EndTurn, EventTypeId::StartTurn}));
    // The action clears the order it has carried out; otherwise the next tick would end another
    // turn.
    EXPECT_EQ(battle.entities.getComponent<components::BehaviourTreeComponent>(kCounter)->currentOrder, nullptr);

    EXPECT_EQ(give(orders::OrderType::EndTurn), NodeResult::Succeeded);
    EXPECT_EQ(counter.phasingSide, 2u);
    // Events pile up over the ticks, so the list is emptied to leave just those of the wrap.
    battle.fired.clear();
    EXPECT_EQ(give(orders::OrderType::EndTurn), NodeResult::Succeeded);
    EXPECT_EQ(counter.phasingSide, 5u);
    EXPECT_EQ(counter.gameTurn, 2);
    EXPECT_EQ(battle.firedIds(), (std::vector<EventTypeId>{EventTypeId::EndTurn, EventTypeId::EndGameTurn,
                                     EventTypeId::StartGameTurn, EventTypeId::StartTurn}));
}

// A random arrival waits for its roll: the start of its side's turn rolls each unit not yet
// cleared, a chance of 100 always clearing it; other sides' units, units without a chance and
// units already cleared are not rolled and keep their flag.
TEST_F(TurnActionsTest, TheTurnStartRollsItsSidesRandomArrivals)
{
    struct Row {
        uint32_t side;
        int32_t chance;
        bool before, after;
    };
    // Side 9 starts its turn after side 5 ends its own.
    const Row rows[] = {{9, 100, false, true}, {5, 100, false, false}, {9, -1, false, false}, {9, 1, true, true}};
    state::EntityID id = 300;
    for (const Row& row : rows) {
        auto& deployment = battle.add<components::DeploymentComponent>(id);
        deployment.arrivalChance = row.chance;
        deployment.mayDeploy = row.before;
        deployment.deployed = false;
        deployment.turn = 2147483647;
        battle.add<components::AllegianceComponent>(id).side = row.side;
        ++id;
    }
    ASSERT_EQ(give(orders::OrderType::EndTurn), NodeResult::Succeeded);
    ASSERT_EQ(counter.phasingSide, 9u);
    id = 300;
    // By the time the message is built id has moved on, so id - 1 names the entity just checked.
    for (const Row& row : rows)
        EXPECT_EQ(battle.entities.getComponent<components::DeploymentComponent>(id++)->mayDeploy, row.after) << id - 1;
}

// Runs the same two orders outside normal play. Before the game, an EndTurn from the last side
// only logs a message, and EndPhase does the work. Once the game is over, an EndTurn still fires
// its closing events, but no new turn starts and the counter stays as it was.
TEST_F(TurnActionsTest, PregameAndGameOver)
{
    counter.stage = components::TurnCounterStage::Pregame;
    counter.phasingSide = 2; // the last side of the order
    {
        vdl::test::LogCapture capture;
        give(orders::OrderType::EndTurn);
        EXPECT_TRUE(capture.contains("EndPhase should have been used in this situation."));
    }
    EXPECT_TRUE(battle.fired.empty());
    EXPECT_EQ(counter.phasingSide, 2u);

    // The last pre-game side ends the deployment with EndPhase.
    EXPECT_EQ(give(orders::OrderType::EndPhase), NodeResult::Succeeded);
    EXPECT_EQ(counter.deploymentPending, 2);
    // With the order 5, 9, 2, side 9 still has side 2 after it, so its EndPhase can't end the
    // deployment and the action reports Failed.
    counter.phasingSide = 9;
    EXPECT_EQ(give(orders::OrderType::EndPhase), NodeResult::Failed);

    counter.stage = components::TurnCounterStage::Over;
    counter.phasingSide = 2;
    give(orders::OrderType::EndTurn);
    // The list hasn't been cleared since it was found empty, so this also shows that neither
    // EndPhase fired an event.
    EXPECT_EQ(battle.firedIds(), (std::vector<EventTypeId>{EventTypeId::EndTurn, EventTypeId::EndGameTurn}));
    EXPECT_EQ(counter.phasingSide, 2u);
    EXPECT_EQ(counter.gameTurn, 1);
}

// A suppressed unit recovers when its D6 reaches 2 plus a modifier for its quality. Average adds
// 2, so it needs 4: a roll of 4 removes the buff and a 3 leaves it. The log record has to show the
// same threshold and modifier, whichever way the roll goes.
TEST_F(TurnActionsTest, SuppressionRecoveryNeedsTheQualitysRoll)
{
    struct Case {
        int32_t quality;
        int32_t needed;
        const char* name;
    };
    const Case cases[] = {{0, 5, "Levy"}, {1, 5, "Raw"}, {2, 4, "Average"}, {3, 3, "Veteran"}, {4, 2, "Elite"}};
    const state::EntityID unit = 20;
    battle.placeAt(unit, 3);
    battle.add<components::AllegianceComponent>(unit).side = 5;
    battle.add<components::MobilityComponent>(unit);
    auto& quality = battle.add<components::QualityComponent>(unit);
    auto& buffs = battle.add<components::BuffComponent>(unit);
    // An action made on its own, so one step of the turn's end can be called without a tree or an
    // order.
    EndTurnAction action(0, battle.services());
    for (const Case& c : cases) {
        bool sawRecovery = false;
        bool sawFailure = false;
        // Tries up to 59 die states and stops once both a recovery and a failure have been seen.
        // With only one of them, the comparison with the roll would prove little.
        for (uint32_t seed = 1; seed < 60 && !(sawRecovery && sawFailure); ++seed) {
            battle.die.setStateFromText(std::to_string(seed * 7919));
            quality.q = static_cast<components::TroopQuality>(c.quality);
            // A recovery in the round before has removed the buff, and without it there would be
            // nothing to roll for.
            buffs.addBuff(staticmodel::BuffType::Suppressed, 0);
            const int32_t roll = peekD6();
            log.records.clear();
            action.recoverFromSuppression(battle.context, 5);
            const bool recovered = !buffs.hasBuff(staticmodel::BuffType::Suppressed);
            EXPECT_EQ(recovered, roll >= c.needed) << c.name << " rolled " << roll;
            ASSERT_EQ(log.records.size(), 1u);
            const auto& record = log.records[0];
            EXPECT_EQ(record.purpose, replay::RandomValuePurpose::RecoverFromSuppressed);
            EXPECT_EQ(record.threshold, static_cast<float>(c.needed));
            EXPECT_EQ(record.rollingSideEntity, 20);
            ASSERT_EQ(record.modifiers.size(), 1u);
            EXPECT_EQ(record.modifiers[0].description, c.name);
            EXPECT_EQ(record.modifiers[0].value, static_cast<float>(c.needed - 2));
            ASSERT_EQ(record.randomValues.size(), 1u);
            EXPECT_EQ(record.randomValues[0].outcome, recovered ? "recover" : "did not recover");
            sawRecovery = sawRecovery || recovered;
            sawFailure = sawFailure || !recovered;
        }
        // A D6 can't reach 7 and can't miss 1, so only such thresholds would excuse a missing
        // outcome. The table's values run from 2 to 5 and need both.
        EXPECT_TRUE(sawRecovery || c.needed == 7) << c.name;
        EXPECT_TRUE(sawFailure || c.needed <= 1) << c.name;
    }
    // Units of the other sides are not rolled for.
    battle.entities.getComponent<components::AllegianceComponent>(unit)->side = 9;
    // The unit is suppressed again, so the missing record is due to its side and not to a missing
    // buff.
    buffs.addBuff(staticmodel::BuffType::Suppressed, 0);
    log.records.clear();
    action.recoverFromSuppression(battle.context, 5);
    EXPECT_TRUE(log.records.empty());
}

// A weapon below its maximum regains one level on a D12 roll of 7 or more, or 10 or more if it has
// fired. From level 1, a roll of 8 gives level 2 to a rested weapon and leaves one that fired at
// 1. Either way the roll is logged, but AmmoLevelChange is fired only when the level rises.
TEST_F(TurnActionsTest, AmmunitionComesBackOnAD12AndNeverPastTheMaximum)
{
    staticmodel::RangedWeaponSpec spec;
    spec.name = "musket";
    spec.maxAmmoLevel = 3;
    const state::EntityID unit = 20;
    battle.add<components::AllegianceComponent>(unit).side = 5;
    auto& weapons = battle.add<components::RangedWeaponComponent>(unit);
    weapons.links.resize(1);
    // The link keeps a plain pointer, so spec has to outlive the calls below. The spec's name is
    // also the key under which the inventory holds the level.
    weapons.links[0].weapon = &spec;
    auto& inventory = battle.add<components::InventoryComponent>(unit);
    EndTurnAction action(0, battle.services());
    for (bool fired : {false, true}) {
        const int32_t threshold = fired ? 10 : 7;
        for (uint32_t seed = 1; seed < 40; ++seed) {
            battle.die.setStateFromText(std::to_string(seed * 104729));
            // The step clears the fired flag and may raise the level, so both are set again before
            // each roll.
            weapons.links[0].fired = fired;
            inventory.a["musket"] = 1;
            const int32_t roll = peekD12();
            log.records.clear();
            battle.fired.clear();
            action.resetTurnState(battle.context, 5);
            EXPECT_EQ(inventory.a["musket"], roll >= threshold ? 2 : 1) << "roll " << roll;
            ASSERT_EQ(log.records.size(), 1u);
            EXPECT_EQ(log.records[0].threshold, static_cast<float>(threshold));
            EXPECT_EQ(log.records[0].weapon, "musket");
            EXPECT_EQ(log.records[0].randomValues[0].outcome, roll >= threshold ? "+1" : "+0");
            EXPECT_EQ(battle.countFired(EventTypeId::AmmoLevelChange), roll >= threshold ? 1u : 0u);
            EXPECT_FALSE(weapons.links[0].fired);
            // The flag isn't lost when it is cleared: it moves to firedLastTurn for the unit as a
            // whole.
            EXPECT_EQ(weapons.firedLastTurn, fired);
        }
    }
    // At the maximum nothing is rolled.
    inventory.a["musket"] = 3;
    log.records.clear();
    action.resetTurnState(battle.context, 5);
    EXPECT_EQ(inventory.a["musket"], 3);
    EXPECT_TRUE(log.records.empty());
}

// Smoke has two stages. Each call first takes one off the countdown, here 2 to 1 to 0, without a
// roll; from then on each call rolls a D6 and removes the entity on 4, 5 or 6.
TEST_F(TurnActionsTest, SmokeCountsDownThenClearsOnAFourOrMore)
{
    const state::EntityID smoke = 30;
    auto& remnant = battle.add<components::RemnantComponent>(smoke);
    remnant.smoke = true;
    remnant.countdown = 2.0f;
    EndTurnAction action(0, battle.services());
    action.removeSmoke(battle.context);
    action.removeSmoke(battle.context);
    EXPECT_TRUE(battle.entities.exists(smoke));
    EXPECT_NEAR(remnant.countdown, 0.0f, 1e-6f);
    bool removed = false;
    // Each roll clears the smoke half the time, so 50 turns are all but certain to be enough. The
    // comparison runs every turn and so also catches smoke that vanishes on a 3 or less.
    for (int turn = 0; turn < 50 && !removed; ++turn) {
        const int32_t roll = peekD6();
        action.removeSmoke(battle.context);
        removed = !battle.entities.exists(smoke);
        EXPECT_EQ(removed, roll >= 4);
    }
    EXPECT_TRUE(removed);
}

// Side 2 is marked as resigned by hand and the phasing side 5 resigns by order, which leaves side
// 9 as the winner.
TEST_F(TurnActionsTest, ResignEndsTheGameWhenOneSideRemains)
{
    battle.entities.getComponent<components::SideComponent>(2)->resigned = true;
    EXPECT_EQ(give(orders::OrderType::Resign), NodeResult::Succeeded);
    EXPECT_EQ(counter.stage, components::TurnCounterStage::Over);
    EXPECT_EQ(counter.winner, 9u);
    EXPECT_EQ(battle.countFired(EventTypeId::GameOver), 1u);
}

// A resignation that ends the battle settles the objectives still blank: the side left attains its
// own, the others fail theirs; one already settled, or only telling, keeps its state.
TEST_F(TurnActionsTest, AResignationThatEndsTheBattleSettlesTheBlankObjectives)
{
    using components::ObjectiveState;
    struct Row {
        uint32_t side;
        ObjectiveState before, after;
    };
    // Side 9 is the one left at the end, so its blank objective is attained and those of 5 and 2
    // fail. The last three rows start in other states and have to come through unchanged.
    const Row rows[] = {{9, ObjectiveState::Blank, ObjectiveState::Attained},
        {5, ObjectiveState::Blank, ObjectiveState::Failed}, {2, ObjectiveState::Blank, ObjectiveState::Failed},
        {5, ObjectiveState::Attained, ObjectiveState::Attained}, {9, ObjectiveState::Info, ObjectiveState::Info},
        {9, ObjectiveState::Failed, ObjectiveState::Failed}};
    state::EntityID id = 200;
    for (const Row& row : rows) {
        battle.add<components::ObjectiveComponent>(id).state = row.before;
        battle.add<components::AllegianceComponent>(id).side = row.side;
        ++id;
    }
    // Fails while two sides are left: nothing is settled yet.
    EXPECT_EQ(give(orders::OrderType::Resign), NodeResult::Failed);
    EXPECT_EQ(battle.entities.getComponent<components::ObjectiveComponent>(200)->state, ObjectiveState::Blank);
    // The first order came from side 5 and left sides 2 and 9. With 2 out as well, a second
    // Resign, again from side 5, finds only 9 and ends the battle.
    battle.entities.getComponent<components::SideComponent>(2)->resigned = true;
    ASSERT_EQ(give(orders::OrderType::Resign), NodeResult::Succeeded);
    id = 200;
    for (const Row& row : rows)
        EXPECT_EQ(battle.entities.getComponent<components::ObjectiveComponent>(id++)->state, row.after) << id - 1;
}

// Failed here means that the battle goes on, not that the resignation was turned down: side 5 is
// marked as resigned all the same. Callers can't tell from the result alone whether a side has
// left.
TEST_F(TurnActionsTest, ResignWithSeveralSidesLeftGoesOn)
{
    EXPECT_EQ(give(orders::OrderType::Resign), NodeResult::Failed);
    EXPECT_EQ(counter.stage, components::TurnCounterStage::Playing);
    EXPECT_TRUE(battle.entities.getComponent<components::SideComponent>(5)->resigned);
}

} // namespace
} // namespace behaviours
