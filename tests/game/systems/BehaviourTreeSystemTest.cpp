/*
 * Runs the behaviour tree system in small fixed steps and checks when trees are ticked, when a
 * burst of action starts and completes, and when an action that lasts too long is cut off. Most
 * tests use a root node that only returns what a shared map holds for an entity: the test sets a
 * result, steps the battle, then reads tick counts, fired events, the turn counter's pending
 * entities and the log. The morph tests call the system directly without stepping. The last test
 * uses a root that can rest, to check what wakes a sleeping tree.
 */
#include "game/systems/SystemsFixture.h"

#include "behaviours/BehaviourNode.h"
#include "behaviours/BehaviourTree.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "behaviours/NodeDataAccess.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BlueprintManager.h"
#include "components/HitPointsComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/VisionComponent.h"
#include "support/LogCapture.h"
#include "orders/FaceOrder.h"
#include "orders/RallyOrder.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "systems/BehaviourTreeSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using behaviours::NodeResult;
using scripting::EventData;
using scripting::EventTypeId;

// Six steps make one unit of game time, so the limit of 100 units is reached after 600 steps and
// exceeded in step 601. The step counts in the tests below rest on this.
constexpr float kStep = 1.0f / 6.0f;

// A root whose result for each entity the test sets; it counts its ticks.
class ScriptedNode final : public behaviours::BehaviourNode {
public:
    // Both maps are kept by reference. They must outlive the node, and a test can change a result
    // between two steps without touching the tree.
    ScriptedNode(std::map<uint32_t, NodeResult>& results, std::map<uint32_t, int>& ticks)
        : BehaviourNode(1), m_results(results), m_ticks(ticks)
    {
    }
    behaviours::NodeType type() const override { return behaviours::NodeType::Priority; }
    NodeResult tick(components::BehaviourTreeComponent&, behaviours::BehaviourContext&, uint32_t entity, float) const override
    {
        // Counted before the result is looked up, so a tick of an entity without a result is seen
        // too. The entry starts at 0 when it is first used.
        ++m_ticks[entity];
        const auto it = m_results.find(entity);
        // An entity without an entry fails, which is how a unit with nothing to do looks to the
        // system.
        return it != m_results.end() ? it->second : NodeResult::Failed;
    }

private:
    std::map<uint32_t, NodeResult>& m_results;
    std::map<uint32_t, int>& m_ticks;
};

// The order of the members matters: the maps come before the tree that refers to them, and the
// system comes last because it is made from the services and commands above it. The battle is
// declared first and so is destroyed last.
class BehaviourTreeSystemTest : public ::testing::Test {
protected:
    BehaviourTreeSystemTest()
    {
        battle.side(1);
        battle.turnCounter();
        // The members are already constructed when this body runs, so the system can be handed to
        // the battle here. From then on step() reaches it through the battle's update.
        battle.systems.addSystem(trees);
        battle.recordEvents();
    }

    // Makes a unit whose component points to the shared scripted tree. The remainder keeps its
    // place between 0 and 8 and sets the usual two apart: unit 10 gets 1 and unit 11 gets 2.
    uint32_t unit(uint32_t id)
    {
        battle.unitAt(id, static_cast<int>(id % 9), 1);
        battle.add<components::BehaviourTreeComponent>(id).tree = &tree;
        return id;
    }
    // Entity 900 carries the turn counter. The pointer is not checked, so this must not be called
    // once a test has destroyed that entity.
    components::TurnCounterComponent& counter() { return *battle.entities.getComponent<components::TurnCounterComponent>(900); }
    // Counts from the start of the test, not from the last call, so later checks expect growing
    // totals.
    size_t count(EventTypeId id) { return battle.firedOf(id).size(); }
    void step(int n = 1)
    {
        // The first argument is true for each update but the last: step(3) passes true, true,
        // false.
        for (int i = 0; i < n; ++i)
            battle.systems.update(i + 1 < n, kStep);
    }

    vdl::test::SystemsBattle battle{3, 3};
    std::map<uint32_t, NodeResult> results;
    std::map<uint32_t, int> ticks;
    std::map<uint32_t, int> arrivalTicks;
    // The second root is the arrival tree. Both roots read the same results but count their ticks
    // in separate maps, so a test can tell which of them ran.
    behaviours::BehaviourTree tree{std::make_unique<ScriptedNode>(results, ticks), std::make_unique<ScriptedNode>(results, arrivalTicks), "scripted"};
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    components::BlueprintManager blueprints{battle.entityFactory};
    vdl::test::TreeSystemServices treeServices{battle, blueprints};
    systems::BehaviourTreeSystem trees = treeServices.system(commands);
};

TEST_F(BehaviourTreeSystemTest, ABurstStartsWithTheFirstRunningTickAndCompletesTheStepAfterTheLastFails)
{
    unit(10);
    unit(11);
    vdl::test::LogCapture log;
    // No results are set yet, so both trees fail and no burst may start.
    step();
    EXPECT_EQ(count(EventTypeId::ActionStarted), 0u);

    results[10] = NodeResult::Running;
    step();
    EXPECT_EQ(count(EventTypeId::ActionStarted), 1u);
    EXPECT_EQ(counter().stepIndex, 1);
    results[11] = NodeResult::Succeeded; // a second unit joins the burst
    step(3);
    EXPECT_EQ(count(EventTypeId::ActionStarted), 1u) << "one burst";
    // Running and Succeeded both keep an entity pending; only the burst as a whole is reported as
    // started.
    EXPECT_EQ(counter().pendingEntities, (std::set<uint32_t>{10, 11}));

    results[10] = NodeResult::Failed;
    // Failed and Invalid each end an entity's part in the burst, and both must be gone before it
    // can complete.
    results[11] = NodeResult::Invalid;
    step();
    EXPECT_TRUE(counter().pendingEntities.empty());
    // The pending set is already empty, but the completion is reported only in the following step.
    EXPECT_EQ(count(EventTypeId::ActionCompleted), 0u);
    step();
    EXPECT_EQ(count(EventTypeId::ActionCompleted), 1u);
    int active = 0;
    // Unit 10 ran for several steps, yet the line about becoming active may appear only for the
    // first of them.
    for (const std::string& line : log.lines())
        active += line.find("Entity 10 became active") != std::string::npos;
    EXPECT_EQ(active, 1);
}

TEST_F(BehaviourTreeSystemTest, ACutOffBurstLosesItsOrdersAndAFreshOrderGetsTheWholeLimit)
{
    unit(10);
    // The velocity and the move request further down are there to be cleared: a cut-off must stop
    // the unit and empty the requests, besides dropping its order.
    battle.add<components::MoveComponent>(10).velocity = ax::Vec3{1.0f, 0.0f, 0.0f};
    auto* component = battle.entities.getComponent<components::BehaviourTreeComponent>(10);
    component->currentOrder = std::make_shared<orders::FaceOrder>(10, 1.0f);
    results[10] = NodeResult::Running;
    trees.requests().moveRequests.append(behaviours::MoveRequest{10, 1.0f, 1.0f, 0, 0.0f, 0.0f});

    vdl::test::LogCapture log;
    // 600 steps of 1/6 are exactly 100 units, which is still within the limit. The single step
    // after the check goes over it.
    step(600);
    EXPECT_EQ(log.warnings(), 0) << "100 units of game time are allowed";
    step();
    EXPECT_TRUE(log.contains("Action duration limit 100.000000 exceeded, active: 10"));
    EXPECT_FALSE(component->currentOrder) << "the order is dropped";
    EXPECT_EQ(battle.entities.getComponent<components::MoveComponent>(10)->velocity.x, 0.0f);
    EXPECT_EQ(trees.requests().moveRequests.count, 0u);

    // Another unit acts right after: its action has the whole limit, it is not cut off at once.
    unit(11);
    results[11] = NodeResult::Running;
    step(5);
    EXPECT_EQ(log.warnings(), 1);
    // Five steps, about 0.83 units, are all the time counted. Anything left from unit 10's 100
    // units would show here and would soon cut off unit 11.
    EXPECT_FLOAT_EQ(trees.elapsedBusyTime(), 5 * kStep);
    EXPECT_EQ(counter().pendingEntities, (std::set<uint32_t>{11}));
}

// A unit whose tree acts on every tick with nothing to do (a branch that lost its guard) would hold
// its side's turn for ever: it is stopped at the limit, the action is reported over so the player
// goes on, and it stays still whatever it is ordered; what it fired per step stops with it.
TEST_F(BehaviourTreeSystemTest, AUnitThatNeverRestsIsStoppedAndTheTurnGoesOn)
{
    unit(10);
    // Succeeded counts as acting, so a unit that returns it on each tick never comes to rest by
    // itself.
    results[10] = NodeResult::Succeeded;
    vdl::test::LogCapture log;
    step(601);
    EXPECT_TRUE(log.contains("Action duration limit 100.000000 exceeded, active: 10"));
    EXPECT_TRUE(counter().pendingEntities.empty());
    auto* component = battle.entities.getComponent<components::BehaviourTreeComponent>(10);
    EXPECT_TRUE(component->orderInProgress) << "no order is offered to it again this turn";
    // As after a normal end, the completion follows one step after the pending set became empty.
    step();
    EXPECT_EQ(count(EventTypeId::ActionCompleted), 1u) << "whoever waits for the action goes on";

    // However long the battle goes on, the stopped unit adds nothing per step: no ticks, no bursts.
    const int ticked = ticks[10];
    EXPECT_EQ(ticked, 601);
    // 20000 steps are over 3300 units of game time, enough to exceed the limit more than thirty
    // times if the unit were still timed.
    step(20000);
    EXPECT_EQ(ticks[10], ticked);
    EXPECT_EQ(count(EventTypeId::ActionStarted), 1u);
    EXPECT_EQ(log.warnings(), 1);

    // An order given to it is dropped and reported over at once, without a burst.
    component->orderInProgress = false;
    component->currentOrder = std::make_shared<orders::FaceOrder>(10, 1.0f);
    // Two steps cover both dropping the order and reporting it over. The tick count must not move,
    // since the tree is not asked about the order.
    step(2);
    EXPECT_FALSE(component->currentOrder);
    EXPECT_TRUE(component->orderInProgress);
    EXPECT_EQ(count(EventTypeId::ActionCompleted), 2u);
    EXPECT_EQ(ticks[10], ticked);
}

TEST_F(BehaviourTreeSystemTest, EachBusyEntityIsTimedOnItsOwn)
{
    unit(10);
    unit(11);
    results[10] = NodeResult::Running;
    // Unit 10 has now used 300 steps, or 50 units, half of its limit.
    step(300);
    results[11] = NodeResult::Running; // starts half way through 10's time
    vdl::test::LogCapture log;
    // Unit 10 reaches 601 steps and is cut off, while unit 11 has had only 301, a little over 50
    // units. With one clock for the whole burst both would be stopped here.
    step(301);
    EXPECT_TRUE(log.contains("Action duration limit 100.000000 exceeded, active: 10"));
    EXPECT_EQ(counter().pendingEntities, (std::set<uint32_t>{11})) << "the later action goes on";
    results[11] = NodeResult::Failed;
    // The first step ends unit 11's action and the second reports the burst over. There is one
    // completion for both units, because cutting off unit 10 did not end the burst.
    step(2);
    EXPECT_EQ(log.warnings(), 1);
    EXPECT_EQ(count(EventTypeId::ActionCompleted), 1u);
}

// The player that gave an order waits for the end of its action: an order that the tree fails on
// as it comes, or takes without acting, ends the action all the same, once.
TEST_F(BehaviourTreeSystemTest, AnOrderTheTreeFailsOnAsItComesIsReportedOver)
{
    unit(10);
    // Lets the tree run once without an order, so that what follows comes from the order alone.
    step();
    auto* component = battle.entities.getComponent<components::BehaviourTreeComponent>(10);
    component->currentOrder = std::make_shared<orders::FaceOrder>(10, 1.0f);
    // Writing the order into the component does not by itself wake a sleeping tree, so the wake
    // has to follow.
    component->wake();
    step(2);
    EXPECT_EQ(count(EventTypeId::ActionStarted), 0u);
    EXPECT_EQ(count(EventTypeId::ActionCompleted), 1u);
    step(10);
    EXPECT_EQ(count(EventTypeId::ActionCompleted), 1u) << "the order still held is not reported again";

    // A different order counts as a new one, so its end is reported again, although the tree still
    // only fails.
    component->currentOrder = std::make_shared<orders::RallyOrder>(10, 11);
    component->wake();
    step(2);
    EXPECT_EQ(count(EventTypeId::ActionCompleted), 2u);
}

TEST_F(BehaviourTreeSystemTest, AReplacementWaitsUntilTheUnitIsNoLongerBusy)
{
    unit(10);
    results[10] = NodeResult::Running;
    step();
    auto replacement = std::make_unique<components::BehaviourTreeComponent>();
    replacement->tree = &tree;
    // Kept to recognise the component later, since ownership passes to the system in the call
    // below.
    auto* raw = replacement.get();
    trees.replaceComponent(10, std::move(replacement));
    step(3);
    // While the unit is running the old component stays in place, so its state is not lost in the
    // middle of an action.
    EXPECT_NE(battle.entities.getComponent<components::BehaviourTreeComponent>(10), raw);
    results[10] = NodeResult::Failed;
    // One step is enough: the replacement goes in during the same step in which the unit stops
    // being busy.
    step();
    EXPECT_EQ(battle.entities.getComponent<components::BehaviourTreeComponent>(10), raw);
}

TEST_F(BehaviourTreeSystemTest, AReplacementForARemovedEntityIsDropped)
{
    unit(10);
    auto replacement = std::make_unique<components::BehaviourTreeComponent>();
    replacement->tree = &tree;
    // The replacement is handed over while the unit still exists and no step runs before it is
    // destroyed, so the system is left holding a component for an entity that is gone.
    trees.replaceComponent(10, std::move(replacement));
    battle.entities.destroyEntity(10, systems::kRemovedDestroyed);
    step(2);
    EXPECT_FALSE(battle.entities.exists(10)) << "the removed unit does not come back";
    // The root never ran for this entity; reading the missing entry gives 0.
    EXPECT_EQ(ticks[10], 0);
}

TEST_F(BehaviourTreeSystemTest, AScriptSpawnedEntityTicksItsArrivalTreeOnceInTheNextStep)
{
    unit(10);
    step();
    // A spawn fired between steps belongs to the step that just ended: it is read in the one
    // after the next, like a spawn fired during a step is read in the next.
    battle.events.fire(EventData::make(EventTypeId::EntitySpawned, 10u, 2u));
    step();
    EXPECT_EQ(arrivalTicks[10], 0);
    step();
    EXPECT_EQ(arrivalTicks[10], 1);
    // Three steps so far and three ticks: the arrival tree runs in addition to the root, not in
    // its place.
    EXPECT_EQ(ticks[10], 3) << "the root tree is ticked every step";
    step(3);
    EXPECT_EQ(arrivalTicks[10], 1);
    battle.events.fire(EventData::make(EventTypeId::EntitySpawned, 10u, 3u));
    step();
    EXPECT_EQ(arrivalTicks[10], 1) << "only the spawn kinds of the script commands count";
}

TEST_F(BehaviourTreeSystemTest, RemovingTheLastBusyEntityCompletesTheBurstAndNothingRunsWithoutATurnCounter)
{
    unit(10);
    results[10] = NodeResult::Running;
    step();
    battle.entities.destroyEntity(10, systems::kRemovedDestroyed);
    // The removed unit was the only one pending, so this step must report the burst over without
    // any tick that fails.
    step();
    EXPECT_EQ(count(EventTypeId::ActionCompleted), 1u);

    unit(11);
    // This removes the turn counter, so counter() can't be used from here on.
    battle.entities.destroyEntity(900, systems::kRemovedByScript);
    step(3);
    // Unit 11 has a tree and a component, but without a turn counter the system does not tick it.
    EXPECT_EQ(ticks[11], 0);
}

TEST_F(BehaviourTreeSystemTest, RemoveByAirSignalsTheNamedSet)
{
    std::string error;
    // The command goes through the script text, so this also checks that its name is known and its
    // argument is read as an entity id.
    ASSERT_TRUE(commands.runText("removeByAir(12);", error)) << error;
    // No entity 12 was made in this battle: the command only puts the id into a set of that name,
    // where a tree can find it.
    EXPECT_EQ(trees.context().namedSets["removeByAir"], std::set<uint32_t>{12});
}

// The script command "morph" runs a scripted morph on the unit at once.
class MorphCommandTest : public ::testing::Test {
protected:
    MorphCommandTest()
    {
        battle.side(1);
        battle.turnCounter();
        battle.recordEvents();
        trees.scenarioLoaded(*battle.world);
        battle.unitAt(10, 4, 1);
        battle.add<components::BehaviourTreeComponent>(10).tree = &tree;
        // A value set by hand, so that a morph that filled the hit points afresh from the new
        // blueprint could be told from one that carries them over.
        battle.add<components::HitPointsComponent>(10).c = 2;
        battle.add<components::NapoleonicDefenceComponent>(10).f = components::NapoleonicFormation::Line;
        battle.add<components::VisionComponent>(10);
        // The blueprint is recorded by hand because the unit was put together piece by piece. The
        // morph needs it to know which components came from the old form.
        battle.entities.setBlueprint(10, blueprints.findBlueprint("foot-line"));
    }
    components::NapoleonicFormation formation()
    {
        // Looked up anew on each call, as a morph may put another component in its place. The unit
        // must have one, since the pointer is not checked.
        return battle.entities.getComponent<components::NapoleonicDefenceComponent>(10)->f;
    }

    vdl::test::SystemsBattle battle{3, 3};
    vdl::test::ComponentFactories factories{battle};
    // Has a name but no root. That is enough here, since this fixture never adds the system to the
    // battle and no tree is ticked.
    behaviours::BehaviourTree tree{"empty"};
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    components::BlueprintManager blueprints{battle.entityFactory, vdl::test::systemsData()};
    vdl::test::TreeSystemServices treeServices{battle, blueprints};
    systems::BehaviourTreeSystem trees = treeServices.system(commands);
};

TEST_F(MorphCommandTest, TheUnitTakesTheNamedBlueprintKeepingItsLosses)
{
    // No step follows, so all the changes checked below must have happened within the call.
    trees.morphEntity(10, "foot-square");
    EXPECT_EQ(formation(), components::NapoleonicFormation::Square);
    EXPECT_EQ(battle.entities.getBlueprint(10), blueprints.findBlueprint("foot-square"));
    EXPECT_EQ(battle.entities.getComponent<components::HitPointsComponent>(10)->c, 2u) << "hit points carry over";
    EXPECT_EQ(battle.entities.getComponent<components::VisionComponent>(10), nullptr) << "what the old blueprint gave goes";
    EXPECT_EQ(battle.firedOf(EventTypeId::Morph).size(), 1u);
}

TEST_F(MorphCommandTest, AnUnknownBlueprintOrAUnitWithoutATreeIsLeftAlone)
{
    struct Case {
        uint32_t entity;
        const char* blueprint;
    };
    battle.unitAt(11, 5, 1);
    // Unit 11 has a formation but no tree component, so a morph that went ahead anyway would show
    // in its formation.
    battle.add<components::NapoleonicDefenceComponent>(11).f = components::NapoleonicFormation::Line;
    // One case for each reason to do nothing: the blueprint is unknown, the unit has no tree, the
    // entity does not exist.
    for (const Case& c : {Case{10, "no-such-blueprint"}, Case{11, "foot-square"}, Case{12, "foot-square"}}) {
        trees.morphEntity(c.entity, c.blueprint);
        EXPECT_TRUE(battle.firedOf(EventTypeId::Morph).empty()) << c.entity << " " << c.blueprint;
    }
    EXPECT_EQ(formation(), components::NapoleonicFormation::Line);
    EXPECT_EQ(battle.entities.getComponent<components::NapoleonicDefenceComponent>(11)->f,
        components::NapoleonicFormation::Line);
}

// Carries no data; only its presence under a node type matters, because that is what keeps the
// resting root below from being idle.
struct Marker final : behaviours::NodeData {};

// A root at rest while its component holds no order and no node data; a tick consumes both, so
// that each wake is seen as one tick that acts.
class RestingNode final : public behaviours::BehaviourNode {
public:
    explicit RestingNode(std::map<uint32_t, int>& ticks)
        : BehaviourNode(1), m_ticks(ticks)
    {
    }
    behaviours::NodeType type() const override { return behaviours::NodeType::Priority; }
    NodeResult tick(components::BehaviourTreeComponent& tree, behaviours::BehaviourContext&, uint32_t entity, float) const override
    {
        ++m_ticks[entity];
        // Clearing both the data and the order makes restsIdle true again right after the tick, so
        // the tree can fall asleep in the same step.
        tree.nodeDataByType.clear();
        tree.currentOrder.reset();
        // Failed keeps the unit from counting as busy, so these ticks start no burst.
        return NodeResult::Failed;
    }
    bool restsIdle(const components::BehaviourTreeComponent& tree) const override
    {
        // Either one, node data or an order, is enough to keep the tree awake. The answer depends
        // on the component alone and changes nothing.
        return tree.nodeDataByType.empty() && !tree.currentOrder;
    }

private:
    std::map<uint32_t, int>& m_ticks;
};

// Adds entity 20, with a resting tree of its own, to the battle of the base fixture. The scripted
// units are not created here, so this is the one tree that ticks.
class SleepingTreeTest : public BehaviourTreeSystemTest {
protected:
    SleepingTreeTest()
    {
        battle.unitAt(20, 2, 1);
        battle.add<components::BehaviourTreeComponent>(20).tree = &resting;
    }
    // Fetched on each use, because one of the cases replaces the component and a kept reference
    // would then be dangling.
    components::BehaviourTreeComponent& component() { return *battle.entities.getComponent<components::BehaviourTreeComponent>(20); }

    std::map<uint32_t, int> restingTicks;
    // The tree has no arrival root, so a spawn can only show itself as a tick of the main root.
    behaviours::BehaviourTree resting{std::make_unique<RestingNode>(restingTicks), nullptr, "resting"};
};

// Whatever changes what a sleeping tree reads wakes it for one tick; a change that bypasses the
// wake leaves it asleep, and the sleep check finds that.
TEST_F(SleepingTreeTest, EachWakeSourceTicksTheTreeOnceAndAMissedWakeIsFound)
{
    // Each case holds its change as a function, to be run later in both passes once the tree is
    // known to be asleep.
    struct Case {
        const char* name;
        std::function<void()> change;
        int steps;         // a spawn and a replacement take effect a step later
        int ticks;         // the sleeping tree's ticks in those steps, without the check
        uint64_t missed;   // the sleeping trees the check finds acting
    } cases[] = {
        {"node data written (an event it hears, another unit's action)",
            [&] { behaviours::dataByType<Marker>(component(), behaviours::NodeType::Rout); }, 1,
            1, 0},
        {"node data found for writing",
            [&] {
                behaviours::dataByType<Marker>(component(), behaviours::NodeType::Rout);
                // The write above has already woken the tree. Putting it back to sleep by hand
                // leaves the lookup that follows as the only thing that can wake it.
                component().asleep = true;
                behaviours::findDataByType<Marker>(component(), behaviours::NodeType::Rout);
            },
            1, 1, 0},
        {"its running state reset (a cut-off)", [&] { component().resetRunningState(); }, 1, 1, 0},
        {"a script spawn arriving",
            [&] { battle.events.fire(EventData::make(EventTypeId::EntitySpawned, 20u, 2u)); }, 2, 1, 0},
        {"its component replaced",
            [&] {
                // A copy of the present component, so it keeps the pointer to the resting tree and
                // differs only in being a new object.
                auto replacement = std::make_unique<components::BehaviourTreeComponent>(component());
                trees.replaceComponent(20, std::move(replacement));
            },
            2, 1, 0},
        {"nothing", [] {}, 3, 0, 0},
        {"an order set without a wake", [&] { component().currentOrder = std::make_shared<orders::RallyOrder>(1u, 20u); },
            1, 0, 1},
    };
    // The first pass counts the ticks of normal running; the second repeats the same cases with
    // the check on, where sleeping trees are ticked as well.
    for (const bool check : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (check ? ", checked" : ""));
            trees.setSleepCheck(false);
            // Gives each case the same start: the reset wakes the tree, and its tick uses up
            // whatever the case before left behind, such as the order that was set without a wake.
            component().resetRunningState();
            step(2);
            ASSERT_TRUE(component().asleep);
            // Both counters grow over all cases, so the checks below look at the difference from
            // here.
            const int before = restingTicks[20];
            const uint64_t missedBefore = trees.missedWakes();
            trees.setSleepCheck(check);
            c.change();
            step(c.steps);
            if (!check)
                EXPECT_EQ(restingTicks[20] - before, c.ticks);
            else
                EXPECT_EQ(restingTicks[20] - before, c.steps) << "the check ticks sleeping trees too";
            // Only the order set without a wake gives 1. In the other cases the tree was either
            // woken properly or had nothing to act on, and without the check nothing is counted.
            EXPECT_EQ(trees.missedWakes() - missedBefore, check ? c.missed : 0u);
            EXPECT_TRUE(component().asleep) << "asleep again once its tick has acted";
        }
    }
}

} // namespace
