// Orders received from other players are checked before they act: the sending side, the turn,
// and every entity, hex and weapon index they name.
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/DeploymentComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "game/logic/BattleFixture.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOrder.h"
#include "orders/FaceOrder.h"
#include "orders/JoinOrder.h"
#include "orders/LoadOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PathMoveOrder.h"
#include "orders/PlanOrder.h"
#include "orders/RallyOrder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/ReceivedOrderCheck.h"
#include "orders/SideOrders.h"
#include "orders/UnitOrders.h"
#include "staticmodel/WeaponSpec.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <functional>

namespace received_order_check_test {

using namespace orders;

using vdl::test::kBlue;
using vdl::test::kRed;
// Entity ids. The expected reasons further down spell these numbers out, for example "unit 20" for
// kEnemy and "unit 99" for kMissing, so changing an id means changing those strings too.
constexpr uint32_t kCounter = 5;
constexpr uint32_t kUnit = 10;     // blue, with a musket, carrying kGunner
constexpr uint32_t kGunner = 11;   // blue, inside kUnit, with a cannon
constexpr uint32_t kFriend = 12;   // blue
constexpr uint32_t kEnemy = 20;    // red
// No entity is added under this id, so orders naming it exercise the "does not exist" refusals.
constexpr uint32_t kMissing = 99;

// Starts each test in the Playing stage with blue as the phasing side. GoogleTest builds a fresh
// fixture per test, so a test may change the stage or remove a component without affecting the
// others.
struct ReceivedOrders : ::testing::Test {
    ReceivedOrders()
    {
        musket.name = "musket";
        cannon.name = "cannon";
        auto& counter = battle.add<components::TurnCounterComponent>(kCounter);
        counter.stage = components::TurnCounterStage::Playing;
        counter.phasingSide = kBlue;
        battle.unitAt(kUnit, 0, kBlue);
        battle.unitAt(kGunner, 0, kBlue);
        battle.unitAt(kFriend, 1, kBlue);
        battle.unitAt(kEnemy, 5, kRed);
        battle.add<components::RangedWeaponComponent>(kUnit).links.resize(1);
        battle.entities.getComponent<components::RangedWeaponComponent>(kUnit)->links[0].weapon = &musket;
        // Two entries, of which only the second gets a weapon. Index 0 is therefore within range
        // yet does not hold the cannon, which separates the "does not hold" refusal from the "out
        // of range" one.
        battle.add<components::RangedWeaponComponent>(kGunner).links.resize(2);
        battle.entities.getComponent<components::RangedWeaponComponent>(kGunner)->links[1].weapon = &cannon;
        auto& links = battle.add<components::ChildLinksComponent>(kUnit);
        links.links.resize(1);
        links.links[0].entity = kGunner;
        links.links[0].permanent = true;
        // A DeploymentOrder for kFriend has to state this same cost: 2 passes, 0 is refused.
        battle.add<components::DeploymentComponent>(kFriend).cost = 2;
    }
    components::TurnCounterComponent& counter()
    {
        return *battle.entities.getComponent<components::TurnCounterComponent>(kCounter);
    }
    // The reason of a refusal, empty when the order passes.
    std::string check(const Order& order, uint32_t side = kBlue)
    {
        // The reason starts empty, and the expectation ties it to the result: a pass must leave it
        // empty and a refusal must fill it. Comparing the returned text with "" therefore also
        // tests that the order passed.
        std::string reason;
        const bool passed = checkReceivedOrder(order, side, battle.entities, *battle.world, reason);
        EXPECT_EQ(passed, reason.empty());
        return reason;
    }

    // A 6 x 6 map has 36 hexes, numbered 0 to 35. The weapon links hold the addresses of the two
    // specs below, so the specs have to live in the fixture and not in the constructor.
    vdl::test::Battle battle{6, 6};
    staticmodel::RangedWeaponSpec musket;
    staticmodel::RangedWeaponSpec cannon;
};

TEST_F(ReceivedOrders, WellFormedOrdersOfThePhasingSidePass)
{
    // 35 is the last hex of the map; the refusal cases use 36, the first number past it.
    EXPECT_EQ(check(MoveOrder(kUnit, 35)), "");
    // An end of turn names the entity that carries the turn counter, not a unit.
    EXPECT_EQ(check(EndTurnOrder(kCounter)), "");
    EXPECT_EQ(check(RangedAttackOrder(kUnit, kUnit, kEnemy, 0, &musket)), "");
    // The index counts within the firer's own weapon list. Entry 1 exists for kGunner, while
    // kUnit, which the order is for, has only entry 0.
    EXPECT_EQ(check(RangedAttackOrder(kUnit, kGunner, kEnemy, 1, &cannon)), "");
    EXPECT_EQ(check(ChargeOrder(kUnit, 4, 5, kEnemy)), "");
    EXPECT_EQ(check(JoinOrder(kUnit, kFriend)), "");
    EXPECT_EQ(check(DeploymentOrder(kFriend, 7, 2)), "");
    EXPECT_EQ(check(PathMoveOrder(kUnit, {{1, 0}, {2, 0}})), "");
}

TEST_F(ReceivedOrders, ForgedOrBrokenOrdersAreRefusedWithAReason)
{
    // The order is built by a function, so one table can hold different order classes behind the
    // shared base pointer. The lambdas capture nothing and so cannot reach the fixture's weapons;
    // the attack on a hex passes a null weapon.
    struct Case {
        const char* what;
        std::function<std::shared_ptr<Order>()> make;
        uint32_t side;
        const char* reason;
    };
    // The sender matters in the first two rows: the same move of kEnemy fails on ownership when
    // blue sends it, and on the turn when red, its owner, does.
    const std::vector<Case> cases = {
        {"another side's unit", [] { return std::make_shared<MoveOrder>(kEnemy, 3); }, kBlue, "unit 20 does not belong to side 1"},
        {"out of turn", [] { return std::make_shared<MoveOrder>(kEnemy, 3); }, kRed, "it is not side 2's turn"},
        {"missing unit", [] { return std::make_shared<MorphOrder>(kMissing); }, kBlue, "unit 99 does not exist"},
        {"hex past the map", [] { return std::make_shared<MoveOrder>(kUnit, 36); }, kBlue, "destination 36 is not a hex of the map"},
        {"negative hex", [] { return std::make_shared<AttackHexOrder>(kUnit, -1, nullptr, false); }, kBlue, "target hex -1 is not a hex of the map"},
        {"waypoint off the map", [] { return std::make_shared<PathMoveOrder>(kUnit, std::vector<Waypoint>{{1, 0}, {1000, 0}}); }, kBlue, "waypoint 1000 is not a hex of the map"},
        {"charge hex off the map", [] { return std::make_shared<ChargeOrder>(kUnit, 4, 77, kEnemy); }, kBlue, "target hex 77 is not a hex of the map"},
        {"missing target", [] { return std::make_shared<MeleeOrder>(kUnit, kMissing); }, kBlue, "target 99 does not exist"},
        {"side order to a unit", [] { return std::make_shared<EndTurnOrder>(kUnit); }, kBlue, "entity 10 does not carry the turn counter"},
        {"leader of another side", [] { return std::make_shared<RallyOrder>(kUnit, kEnemy); }, kBlue, "leader 20 does not belong to side 1"},
        {"cargo of another side", [] { return std::make_shared<LoadOrder>(kUnit, kEnemy); }, kBlue, "cargo 20 does not belong to side 1"},
        {"host of another side", [] { return std::make_shared<JoinOrder>(kUnit, kEnemy); }, kBlue, "host 20 does not belong to side 1"},
        {"free deployment", [] { return std::make_shared<DeploymentOrder>(kFriend, 7, 0); }, kBlue, "a deployment of this unit costs 2, not 0"},
        {"plan off the map", [] { return std::make_shared<PlanOrder>(kUnit, 3, 40); }, kBlue, "planned hex 40 is not a hex of the map"},
    };
    // The pointer returned by make() lives until the end of the whole expression, so the reference
    // given to check stays valid during the call. The printed label tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(check(*c.make(), c.side), c.reason) << c.what;
}

TEST_F(ReceivedOrders, ARangedAttackNamesItsFirerAndAWeaponEntryThatHoldsTheWeapon)
{
    // kEnemy exists but is neither kUnit nor the unit linked to it, so it is refused as firer
    // before its weapon index matters.
    EXPECT_EQ(check(RangedAttackOrder(kUnit, kEnemy, kEnemy, 0, &musket)), "firer 20 holds no weapon of unit 10");
    // kUnit has one entry, so 1 is the first index past the end; the next line covers the negative
    // side.
    EXPECT_EQ(check(RangedAttackOrder(kUnit, kUnit, kEnemy, 1, &musket)), "weapon index 1 is out of range");
    EXPECT_EQ(check(RangedAttackOrder(kUnit, kUnit, kEnemy, -3, &musket)), "weapon index -3 is out of range");
    EXPECT_EQ(check(RangedAttackOrder(kUnit, kGunner, kEnemy, 0, &cannon)), "weapon index 0 does not hold the ordered weapon");
    // Entry 0 is filled here, but with the musket, so a filled entry is not enough: it must hold
    // the very weapon ordered.
    EXPECT_EQ(check(RangedAttackOrder(kUnit, kUnit, kEnemy, 0, &cannon)), "weapon index 0 does not hold the ordered weapon");
}

TEST_F(ReceivedOrders, TheStageDecidesWhichKindsMayArrive)
{
    counter().stage = components::TurnCounterStage::Pregame;
    // check still sends as blue, so the two passes below show that the turn is not enforced in
    // this stage.
    counter().phasingSide = kRed; // before the game any side may deploy
    EXPECT_EQ(check(DeploymentOrder(kFriend, 7, 2)), "");
    EXPECT_EQ(check(FaceOrder(kUnit, 1.0f)), "");
    EXPECT_EQ(check(ChargeOrder(kUnit, 4, 5, kEnemy)), "the game has not started");
    // Red is still the phasing side and blue is sending, yet the expected reason is the stage: a
    // finished game is reported ahead of a wrong turn.
    counter().stage = components::TurnCounterStage::Over;
    EXPECT_EQ(check(EndTurnOrder(kCounter)), "the game is over");
    // From here on counter() must not be called, since it dereferences the component removed here.
    battle.entities.removeComponent(kCounter, components::ComponentType::TurnCounter);
    EXPECT_EQ(check(MoveOrder(kUnit, 3)), "there is no turn counter");
}

} // namespace received_order_check_test
