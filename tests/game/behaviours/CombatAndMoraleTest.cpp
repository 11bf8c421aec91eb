/*
 * Ticks single combat, door and morale nodes on one unit and checks the node result against what
 * the tick left behind: requests, events, log lines and component values. The fixture owns the
 * battle, the unit's behaviour component and the animation lengths. A test puts an order into the
 * component, ticks the node, and mostly expects the order to be gone once it is carried out or
 * refused. Progress such as timers lives in the component, so successive ticks continue one
 * action. Where dice matter, the coming roll is read from a copy of the die first.
 */
#include "BehaviourFixture.h"
#include "support/LogCapture.h"

#include "behaviours/CombatActions.h"
#include "behaviours/MoraleActions.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/SystemServices.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RallyOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

namespace behaviours {
namespace {

using scripting::EventTypeId;
using vdl::test::BehaviourBattle;

// Animation lengths as a model specification would give them.
struct FixedAnimations final : AnimationTimes {
    // Gives two times at once: the full length as the result and the moment the shot leaves
    // through `releaseTime`.
    float firingAnimation(uint32_t, Action, float& releaseTime) const override
    {
        releaseTime = shootRelease;
        return shoot;
    }
    // Unit 1 is the one under test; any other id, such as a linked figure, gets the second length,
    // so a test can make either the longer one.
    float meleeAttackTime(uint32_t entity) const override { return entity == 1 ? melee : figureMelee; }
    float longestAnimation(uint32_t, Action) const override { return unformed; }
    float doorAnimation(uint32_t) const override { return door; }
    // A length of 0 stands for a missing animation. The values are a tenth of the time units the
    // nodes count in: 0.52 here is 5.2 there.
    float shoot = 0.0f;
    float shootRelease = 0.0f;
    float melee = 0.0f;
    float figureMelee = 0.0f;
    float unformed = 0.0f;
    float door = 0.0f;
};

class CombatAndMoraleTest : public ::testing::Test {
protected:
    // The component gets no tree because the tests tick nodes directly. The lengths are handed
    // over by reference, so a test can still change them before its first tick.
    CombatAndMoraleTest()
    {
        battle.animations.use(animations);
        battle.unitAt(kUnit, 14, 1);
        battle.add<components::FacingComponent>(kUnit).direction = {1.0f, 0.0f};
        component = &battle.treeFor(kUnit, nullptr);
    }
    // One step is a sixth of a time unit; the step counts in the tests below rest on this.
    NodeResult tick(const BehaviourNode& node) { return node.tick(*component, battle.context, kUnit, 1.0f / 6.0f); }
    int32_t peekD6() const
    {
        // Rolling on a copy leaves the battle's die where it was, so the node's next D6 shows the
        // same number. Call it after seeding and before the tick.
        gamerules::Die copy = battle.die;
        return copy.rollD6();
    }

    static constexpr state::EntityID kUnit = 1;
    // Eight by eight gives 64 hexes, enough for hex 40 used below; the default six by six has only
    // 36.
    BehaviourBattle battle{8, 8};
    FixedAnimations animations;
    components::BehaviourTreeComponent* component = nullptr;
};

TEST_F(CombatAndMoraleTest, CloseAttackAnnouncesWaitsForTheLongestMeleeAnimationThenResolves)
{
    // The neighbour is asked from the world, so the two units are adjacent however the hexes are
    // numbered.
    const staticmodel::Hex* next = battle.world->hexAt(14)->neighbour(0);
    battle.unitAt(2, next->index(), 2);
    battle.add<components::CloseWeaponComponent>(kUnit);
    auto& links = battle.add<components::ChildLinksComponent>(kUnit);
    // No entity 5 is created; the link's id is enough for the animation times to be asked for it.
    links.links.push_back({.entity = 5});
    animations.melee = 0.1f;        // 1 time unit
    animations.figureMelee = 0.22f; // 2.2 time units: the longest wins
    component->currentOrder = std::make_shared<orders::MeleeOrder>(kUnit, 2u);
    CloseAttackAction attack(0);

    EXPECT_EQ(tick(attack), NodeResult::Running);
    EXPECT_EQ(battle.requests.closeAttackNotices.count, 1u);
    // The first tick only announces the attack and sets the timer; nothing is subtracted yet, so
    // the full 2.2 is still there.
    EXPECT_NEAR(findDataByType<CloseAttackActionData>(*component, NodeType::CloseAttack)->timer, 2.2f, 1e-5f);
    int ticks = 0;
    // The tick that files the request still returns Running, and success follows on the next one.
    // Thirteen steps take off 2.167 and leave 0.033; the fourteenth goes below zero. The cap of
    // 100 ends the loop if no request comes.
    while (battle.requests.closeAttackRequests.count == 0 && ticks < 100) {
        EXPECT_EQ(tick(attack), NodeResult::Running);
        ++ticks;
    }
    EXPECT_EQ(ticks, 14); // 2.2 units at 1/6 a step: the timer drops below 0 on the 14th step
    EXPECT_EQ(battle.requests.closeAttackRequests[0].defender, 2u);
    EXPECT_EQ(component->currentOrder, nullptr);
    EXPECT_TRUE(battle.entities.getComponent<components::CloseWeaponComponent>(kUnit)->a);
    EXPECT_EQ(tick(attack), NodeResult::Succeeded);
}

TEST_F(CombatAndMoraleTest, CloseAttackOnATargetNoLongerAdjacentIsDropped)
{
    battle.unitAt(2, 40, 2);
    component->currentOrder = std::make_shared<orders::MeleeOrder>(kUnit, 2u);
    vdl::test::LogCapture log;
    EXPECT_EQ(tick(CloseAttackAction(0)), NodeResult::Failed);
    // Failed alone would not tell why the attack was refused; the log text pins it to the distance
    // between hexes 14 and 40.
    EXPECT_TRUE(log.contains("1 not attacking 2 as target is no longer adjacent"));
    EXPECT_EQ(component->currentOrder, nullptr);
}

TEST_F(CombatAndMoraleTest, RangedAttackWithoutAnimationShootsAtOnce)
{
    // The weapon link and the order both keep a pointer to this local, so it has to outlive the
    // ticks.
    staticmodel::RangedWeaponSpec musket;
    musket.name = "musket";
    auto& weapons = battle.add<components::RangedWeaponComponent>(kUnit);
    weapons.links.resize(1);
    weapons.links[0].weapon = &musket;
    battle.unitAt(2, 30, 2);
    component->currentOrder = std::make_shared<orders::RangedAttackOrder>(kUnit, kUnit, 2u, 0, &musket);
    RangedAttackAction attack(0, battle.services());
    EXPECT_EQ(tick(attack), NodeResult::Succeeded);
    ASSERT_EQ(battle.requests.shotRequests.count, 1u);
    EXPECT_EQ(battle.requests.shotRequests[0].target, 2u);
    // The shot is aimed at a unit, so the hex field carries -1.
    EXPECT_EQ(battle.requests.shotRequests[0].targetHex, -1);
    EXPECT_EQ(component->currentOrder, nullptr);

    // A weapon that fired this turn refuses and drops the order.
    weapons.links[0].fired = true;
    // The first shot used up its order, so the refusal needs a new one; the same node is ticked
    // again.
    component->currentOrder = std::make_shared<orders::RangedAttackOrder>(kUnit, kUnit, 2u, 0, &musket);
    vdl::test::LogCapture log;
    EXPECT_EQ(tick(attack), NodeResult::Failed);
    EXPECT_TRUE(log.contains("RangedAttackAction: Entity 1 weapon musket has already fired."));
    EXPECT_EQ(component->currentOrder, nullptr);
}

TEST_F(CombatAndMoraleTest, RangedAttackWaitsForTheReleaseOfItsAnimation)
{
    staticmodel::RangedWeaponSpec musket;
    musket.name = "musket";
    battle.add<components::RangedWeaponComponent>(kUnit).links.resize(1);
    battle.entities.getComponent<components::RangedWeaponComponent>(kUnit)->links[0].weapon = &musket;
    animations.shoot = 1.03f;        // 10.3 time units
    animations.shootRelease = 0.52f; // the shot leaves after 5.2
    component->currentOrder = std::make_shared<orders::RangedAttackOrder>(kUnit, kUnit, 2u, 0, &musket);
    RangedAttackAction attack(0, battle.services());
    // This tick starts the animation and announces the shot. It takes no time off, so the steps
    // are counted from the next one.
    EXPECT_EQ(tick(attack), NodeResult::Running);
    EXPECT_EQ(battle.countFired(EventTypeId::PreFire), 1u);
    int steps = 0;
    while (battle.requests.shotRequests.count == 0 && steps < 100) {
        tick(attack);
        ++steps;
    }
    // After 31 steps 5.167 units have passed, just short of 5.2; the 32nd makes it 5.333.
    EXPECT_EQ(steps, 32); // 5.2 units at 1/6 a step
    int more = 0;
    while (tick(attack) == NodeResult::Running && more < 100)
        ++more;
    // Step 61 reaches 10.167 and step 62 reaches 10.333, past 10.3. With 32 steps already used, 61
    // - 32 = 29 are still Running.
    EXPECT_EQ(more, 29); // then on to 10.3 units: steps 33 to 61 run, the 62nd ends
}

// A door whose model has no door animation is told once and the action ends, rather than
// starting again at every tick.
TEST_F(CombatAndMoraleTest, DoorWithoutAnimationStartsOnceAndEnds)
{
    battle.add<components::ChildLinksComponent>(kUnit);
    battle.add<components::ModelDrawComponent>(kUnit);
    DoorOpenCloseAction close(0, false);
    // A set `dropOff` is the open door here; without it the closing node would have nothing to do
    // and fire no event.
    battle.entities.getComponent<components::ChildLinksComponent>(kUnit)->dropOff = true;
    EXPECT_EQ(tick(close), NodeResult::Succeeded);
    EXPECT_EQ(battle.countFired(EventTypeId::DoorOpenClose), 1u);
    EXPECT_FALSE(battle.entities.getComponent<components::ChildLinksComponent>(kUnit)->dropOff);
    EXPECT_EQ(tick(close), NodeResult::Succeeded); // already closed: nothing again
    EXPECT_EQ(battle.countFired(EventTypeId::DoorOpenClose), 1u);
}

TEST_F(CombatAndMoraleTest, DoorWithAnAnimationRunsForItsLength)
{
    battle.add<components::ChildLinksComponent>(kUnit).dropOff = true;
    battle.add<components::ModelDrawComponent>(kUnit);
    animations.door = 0.52f; // 5.2 time units
    DoorOpenCloseAction close(0, false);
    int running = 0;
    while (tick(close) == NodeResult::Running && running < 100)
        ++running;
    // Unlike the ranged attack test, the starting tick is counted inside the loop, hence 1 + 31.
    EXPECT_EQ(running, 32); // the start, then 31 steps of 1/6 while time is left
    EXPECT_EQ(battle.countFired(EventTypeId::DoorOpenClose), 1u);
}

TEST_F(CombatAndMoraleTest, ForceMarchIsGrantedOnARollUpToTheMorale)
{
    auto& mobility = battle.add<components::MobilityComponent>(kUnit);
    auto& morale = battle.add<components::MoralePointsComponent>(kUnit);
    for (uint32_t seed = 1; seed < 30; ++seed) {
        // Each seed puts the die in a known state, so the rolls vary over the loop yet repeat from
        // run to run.
        battle.die.setStateFromText(std::to_string(seed * 48271));
        morale.c = 3;
        // Both flags are cleared for every seed, otherwise the results of the previous roll would
        // still stand.
        mobility.forceMarched = false;
        mobility.forceMarchRolled = false;
        const int32_t roll = peekD6();
        // The test keeps its own share of the order, because the component lets go of it in the
        // tick and the roll is read afterwards.
        auto order = std::make_shared<orders::ForceMarchRollOrder>(kUnit);
        component->currentOrder = order;
        EXPECT_EQ(tick(ForceMarchRollAction(0, battle.services())), NodeResult::Succeeded);
        EXPECT_EQ(order->getRoll(), roll);
        // With morale 3, a roll of 1 to 3 grants the march and 4 to 6 refuses it. The node
        // succeeds and marks the roll as made either way.
        EXPECT_EQ(mobility.forceMarched, roll <= 3) << roll;
        EXPECT_TRUE(mobility.forceMarchRolled);
        EXPECT_EQ(component->currentOrder, nullptr);
    }
}

TEST_F(CombatAndMoraleTest, AfterAForceMarchAFourOrMoreCostsMorale)
{
    auto& mobility = battle.add<components::MobilityComponent>(kUnit);
    auto& morale = battle.add<components::MoralePointsComponent>(kUnit);
    PostForceMarchRollAction after(0, battle.services());
    EXPECT_EQ(tick(after), NodeResult::Succeeded); // no force march: nothing rolled
    mobility.forceMarched = true;
    bool sawLoss = false;
    bool sawKeep = false;
    // Runs until both outcomes have been seen; morale is put back to 3 each time so that a loss
    // always reads as 2.
    for (uint32_t seed = 1; seed < 40 && !(sawLoss && sawKeep); ++seed) {
        battle.die.setStateFromText(std::to_string(seed * 16807));
        morale.c = 3;
        const int32_t roll = peekD6();
        const NodeResult result = tick(after);
        if (roll >= 4) {
            EXPECT_EQ(result, NodeResult::Succeeded);
            EXPECT_EQ(morale.c, 2u);
            sawLoss = true;
        } else {
            // A roll that costs nothing ends as Invalid, not Succeeded, so a caller can tell it
            // from a loss.
            EXPECT_EQ(result, NodeResult::Invalid);
            EXPECT_EQ(morale.c, 3u);
            sawKeep = true;
        }
    }
    // Guards against the loop passing with only one branch ever checked.
    EXPECT_TRUE(sawLoss && sawKeep);
    // At morale 1 a loss destroys the unit.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        // The same seeds as above, so one that rolls 4 or more is known to be among them; lower
        // rolls are passed over.
        battle.die.setStateFromText(std::to_string(seed * 16807));
        if (peekD6() < 4)
            continue;
        morale.c = 1;
        tick(after);
        EXPECT_FALSE(battle.entities.exists(kUnit));
        // The loop has to end here: `morale` and `component` belonged to the unit that has just
        // been destroyed.
        break;
    }
}

TEST_F(CombatAndMoraleTest, DisruptionRallyAndReform)
{
    auto& morale = battle.add<components::MoralePointsComponent>(kUnit);
    // The values 1 and 1 bring the first down to 0 with a morale event; 2 and 3 below leave it at
    // 2. The node succeeds in both cases.
    morale.c = 1;
    morale.f = 1;
    EXPECT_EQ(tick(GoDisruptedAction(0, battle.services())), NodeResult::Succeeded);
    EXPECT_EQ(morale.c, 0u);
    EXPECT_EQ(battle.countFired(EventTypeId::ChangeMorale), 1u);
    morale.c = 2;
    morale.f = 3;
    EXPECT_EQ(tick(GoDisruptedAction(0, battle.services())), NodeResult::Succeeded);
    EXPECT_EQ(morale.c, 2u);

    // Entity 7 gets nothing but this component, which is all the rally needs from the other side.
    // Unit 1 carries on from the 2 left above and ends at 3, and both are marked as rallied.
    battle.add<components::MoralePointsComponent>(7);
    component->currentOrder = std::make_shared<orders::RallyOrder>(kUnit, 7u);
    EXPECT_EQ(tick(RallyAction(0)), NodeResult::Succeeded);
    EXPECT_EQ(morale.c, 3u);
    EXPECT_TRUE(morale.rallied);
    EXPECT_TRUE(battle.entities.getComponent<components::MoralePointsComponent>(7)->rallied);
    EXPECT_EQ(component->currentOrder, nullptr);

    // AutoReform waits five ticks after a formation taken for a move.
    battle.add<components::NapoleonicDefenceComponent>(kUnit).f = components::NapoleonicFormation::Line;
    AutoReformAction reform(0, battle.services());
    // Without a formation change there is nothing to wait for, so the node fails at once.
    EXPECT_EQ(tick(reform), NodeResult::Failed);
    // The event is handed to the node directly, as no tree is there to pass it on. It starts the
    // wait: four ticks run, the fifth succeeds, and the sixth fails again because the wait is used
    // up.
    reform.onEvent(scripting::EventData::make(EventTypeId::FormationChanged, kUnit, int32_t{1}, int32_t{0}), *component,
        battle.context, kUnit);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tick(reform), NodeResult::Running) << i;
    EXPECT_EQ(tick(reform), NodeResult::Succeeded); // already in Line again
    EXPECT_EQ(tick(reform), NodeResult::Failed);
}

} // namespace
} // namespace behaviours
