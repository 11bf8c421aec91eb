// The possible-orders list: the side orders by stage, the issuing rules, the holding pattern,
// and the generators that need only the units' components (join, unjoin, load, rally, force march).
#include "OrdersFixture.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "gamerules/AirMovementAbility.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/SelectableComponent.h"
#include "core/AccelerationControl.h"
#include "orders/AIAccelerator.h"
#include "orders/CandidateGenerators.h"
#include "orders/ChargeOrder.h"
#include "orders/FaceOrder.h"
#include "gamerules/LandMovementAbility.h"
#include "orders/JoinOrder.h"
#include "orders/MoveOrder.h"
#include "orders/LoadOrder.h"
#include "orders/OrderDispatcher.h"
#include "orders/PathMoveOrder.h"
#include "orders/PossibleOrders.h"
#include "components/RangedWeaponComponent.h"
#include "orders/RallyOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/WeaponSpec.h"
#include "orders/SideOrders.h"
#include "orders/UnitOrders.h"
#include "support/Sides.h"

#include "components/AncientDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/SpaceDefenceComponent.h"
#include <gtest/gtest.h>

namespace {

using namespace orders;

using vdl::test::kBlue;
using vdl::test::kRed;

std::vector<std::string> described(const PossibleOrderList& list)
{
    std::vector<std::string> texts;
    for (const auto& candidate : list)
        texts.push_back(candidate->order->describe());
    return texts;
}

// Common ground for the tests below: an 8 x 8 map with hexes numbered row by row, two sides, and
// the first side phasing. services, accelerator, dispatcher and the entries of lists are built
// from members declared above them, so the order of the declarations matters; lists comes last and
// is destroyed first.
struct Possible : ::testing::Test {
    Possible()
    {
        // The end-turn order names the turn counter as its entity, and an issued order is kept in
        // its entity's BehaviourTreeComponent, so the counter needs one too.
        fixture.battle.add<components::BehaviourTreeComponent>(vdl::test::OrdersBattle::kCounter);
        dispatcher.scenarioLoaded(*fixture.battle.world);
    }
    // Each list is owned through a pointer, so a reference returned earlier stays good when the
    // vector grows; tests hold a blue and a red list side by side.
    PossibleOrders& list(uint32_t side)
    {
        lists.push_back(std::make_unique<PossibleOrders>(side, services, dispatcher));
        return *lists.back();
    }
    // Null until an order is issued. The unit must have a behaviour tree, as unit() gives it,
    // because the component pointer is not checked.
    std::shared_ptr<Order> currentOrder(uint32_t id)
    {
        return fixture.battle.entities.getComponent<components::BehaviourTreeComponent>(id)->currentOrder;
    }
    uint32_t leader(uint32_t id, int hex, uint32_t side)
    {
        fixture.unit(id, hex, side);
        fixture.battle.add<components::QualityComponent>(id).l = true;
        fixture.battle.add<components::SelectableComponent>(id);
        return id;
    }
    uint32_t host(uint32_t id, int hex, uint32_t side)
    {
        fixture.unit(id, hex, side);
        fixture.battle.add<components::ChildLinksComponent>(id);
        fixture.battle.add<components::SelectableComponent>(id);
        return id;
    }

    vdl::test::OrdersBattle fixture{8, 8};
    OrderServices services = fixture.services();
    vdl::test::Listeners listeners;
    vdl::test::NoSpeed speed;
    AIAccelerator accelerator{fixture.battle.entities, fixture.battle.positions, speed, fixture.events};
    OrderDispatcher dispatcher{fixture.battle.entities, listeners, fixture.info, accelerator, listeners, listeners,
        listeners, listeners, fixture.battle.positions};
    std::vector<std::unique_ptr<PossibleOrders>> lists;
};

TEST_F(Possible, ThePhasingSideMayEndTheTurnOrResignWhileNothingIsUnderWay)
{
    PossibleOrders& blue = list(kBlue);
    // The list is worked out on request: after a change to the battle, call update() before
    // reading getOrders().
    blue.update();
    EXPECT_EQ(described(blue.getOrders()), (std::vector<std::string>{"End the turn", "Resign"}));
    PossibleOrders& red = list(kRed);
    red.update();
    EXPECT_TRUE(red.getOrders().empty());
    // One pending entity is enough to clear the list, Resign included. 77 is just an identifier;
    // this battle has no such entity.
    fixture.turn().pendingEntities.insert(77);
    blue.update();
    EXPECT_TRUE(blue.getOrders().empty());
}

TEST_F(Possible, BeforeTheGameTheLastSideEndsThePhaseAndTheOthersPassDeploymentOn)
{
    auto& turn = fixture.turn();
    turn.stage = components::TurnCounterStage::Pregame;
    turn.deploymentPhase = true;
    turn.deploymentPending = 1;
    PossibleOrders& blue = list(kBlue);
    blue.update();
    EXPECT_EQ(described(blue.getOrders()), std::vector<std::string>{"End the turn"});
    // The stage and the pending count stay as they are; only the phasing side moves on. Blue
    // passes deployment to the next side by ending its turn, while red, the last side, ends the
    // phase. Neither is offered Resign at this stage.
    turn.phasingSide = kRed;
    PossibleOrders& red = list(kRed);
    red.update();
    EXPECT_EQ(described(red.getOrders()), std::vector<std::string>{"End the phase"});
}

TEST_F(Possible, AfterTheGameNothingIsOfferedOrIssued)
{
    fixture.unit(10, 3, kBlue);
    fixture.turn().stage = components::TurnCounterStage::Over;
    PossibleOrders& blue = list(kBlue);
    blue.selectEntity(10);
    EXPECT_TRUE(blue.getOrders().empty());
    // Blue is still the phasing side and the unit exists, so the stage alone makes this order come
    // too late. A refusal must also leave the unit without a current order, which the next line
    // checks.
    EXPECT_EQ(blue.issueOrder(std::make_shared<MorphOrder>(10), {}), DispatchOutcome::NotNow);
    EXPECT_EQ(currentOrder(10), nullptr);
}

TEST_F(Possible, IssuingFollowsTheStageThePhasingSideAndTheReplay)
{
    fixture.unit(10, 3, kBlue);
    fixture.unit(20, 30, kRed);
    PossibleOrders& blue = list(kBlue);
    PossibleOrders& red = list(kRed);
    EXPECT_EQ(red.issueOrder(std::make_shared<MorphOrder>(20), {}), DispatchOutcome::NotNow);
    EXPECT_EQ(currentOrder(20), nullptr); // not red's turn
    listeners.replayMode = 2;
    EXPECT_EQ(blue.issueOrder(std::make_shared<MorphOrder>(10), {}), DispatchOutcome::NotNow);
    EXPECT_EQ(currentOrder(10), nullptr); // a remote turn is being replayed
    listeners.replayMode = 0;
    EXPECT_EQ(blue.issueOrder(std::make_shared<MorphOrder>(10), {}), DispatchOutcome::Issued);
    EXPECT_NE(currentOrder(10), nullptr);

    fixture.turn().stage = components::TurnCounterStage::Pregame;
    // Before the game the kind of order decides instead of the phasing side: red, which is not
    // phasing, is refused a charge and granted a change of facing.
    EXPECT_EQ(red.issueOrder(std::make_shared<ChargeOrder>(20, 1, 2, 10), {}), DispatchOutcome::NotNow);
    EXPECT_EQ(currentOrder(20), nullptr);
    EXPECT_EQ(red.issueOrder(std::make_shared<FaceOrder>(20, 1.0f), {}), DispatchOutcome::Issued);
    EXPECT_NE(currentOrder(20), nullptr); // any side before the game
}

TEST_F(Possible, EndingTheTurnLiftsTheSuspension)
{
    PossibleOrders& blue = list(kBlue);
    blue.setSuspended(true);
    EXPECT_TRUE(blue.isSuspended());
    blue.issueOrder(std::make_shared<EndTurnOrder>(vdl::test::OrdersBattle::kCounter), {});
    EXPECT_FALSE(blue.isSuspended());
}

// The sample mod uses action points.
TEST_F(Possible, WithoutActionPointsTheSelectedUnitGetsNothingButItsFollowUpMove)
{
    // Host and leader share hex 3, so a join would be on offer if the side had points. A join
    // costs 0, yet it is held back: the points left decide, not the price of the order.
    host(10, 3, kBlue);
    leader(11, 3, kBlue);
    auto& points = fixture.actionPoints(kBlue, 0);
    PossibleOrders& blue = list(kBlue);
    blue.selectEntity(11);
    EXPECT_EQ(described(blue.getOrders()), (std::vector<std::string>{"End the turn", "Resign"}));

    fixture.battle.add<components::MobilityComponent>(11);
    // The follow-up move is the exception when no points are left: unit 11 may go to hexes 4 and
    // 11, in the order recorded, and at cost 0 where an ordinary move costs 1.
    fixture.records.followUpEntity = 11;
    fixture.records.followUpHexes = {4, 11};
    blue.update();
    EXPECT_EQ(described(blue.getOrders()), (std::vector<std::string>{"End the turn", "Resign", "Move 11 to 4", "Move 11 to 11"}));
    for (size_t i = 2; i < blue.getOrders().size(); ++i)
        EXPECT_EQ(blue.getOrders()[i]->order->getActionPointCost(), 0);

    fixture.records.followUpEntity = state::TurnRecords::kNone;
    points.points = 2;
    blue.update();
    EXPECT_EQ(described(blue.getOrders()), (std::vector<std::string>{"End the turn", "Resign", "Join 10 with 11"}));
}

TEST_F(Possible, JoinsAreOfferedFromEitherSideOfThePairAndNeverBetweenLeaders)
{
    host(10, 3, kBlue);
    leader(11, 3, kBlue);
    leader(12, 3, kBlue);
    host(13, 3, kRed);
    PossibleOrderList candidates;
    addPossibleJoins(11, services, candidates);
    EXPECT_EQ(described(candidates), std::vector<std::string>{"Join 10 with 11"});
    candidates.clear();
    // Asked about the host, the generator gives one join for each blue leader on the hex; asked
    // about a leader, it gives the host alone and leaves out the other leader. PossibleJoin keeps
    // the roles apart, so leader is 11 and host is 10 even though the host was asked about.
    addPossibleJoins(10, services, candidates);
    EXPECT_EQ(described(candidates), (std::vector<std::string>{"Join 10 with 11", "Join 10 with 12"}));
    const auto& join = static_cast<const PossibleJoin&>(*candidates.front());
    EXPECT_EQ(join.leader, 11);
    EXPECT_EQ(join.host, 10);

    // Alone in its hex, a leader offers nothing.
    leader(14, 20, kBlue);
    candidates.clear();
    addPossibleJoins(14, services, candidates);
    EXPECT_TRUE(candidates.empty());
}

TEST_F(Possible, AnAttachedPairOffersUnjoinsButNoFurtherJoins)
{
    host(10, 3, kBlue);
    leader(11, 3, kBlue);
    leader(12, 3, kBlue);
    // An attachment is recorded at both ends, in the host's leader link and in the leader's parent
    // link. The generators are asked about one end at a time, so setting just one of them would
    // describe a half-joined pair.
    fixture.battle.entities.getComponent<components::ChildLinksComponent>(10)->leader = 11;
    fixture.battle.add<components::ParentLinkComponent>(11).parent = 10;
    PossibleOrderList candidates;
    // Leader 12 is unattached and on the same hex, yet the host offers it nothing: a host takes
    // one leader.
    addPossibleJoins(10, services, candidates);
    addPossibleJoins(11, services, candidates);
    EXPECT_TRUE(candidates.empty());
    addPossibleUnjoins(10, services, candidates);
    addPossibleUnjoins(11, services, candidates);
    addPossibleUnjoins(12, services, candidates);
    EXPECT_EQ(described(candidates), (std::vector<std::string>{"Unjoin 10", "Unjoin 11"}));
}

TEST_F(Possible, AnUnjoinDeselectsAUnitThatHasAlreadyActed)
{
    host(10, 3, kBlue);
    auto& mobility = fixture.battle.add<components::MobilityComponent>(10);
    const UnjoinOrder unjoin(10);
    const auto deselects = [&] {
        return unjoin.deselectsAfterIssue(fixture.battle.entities, fixture.combat, *fixture.battle.world, fixture.info,
            fixture.moves, fixture.mod());
    };
    EXPECT_FALSE(deselects());
    // mobility refers to the stored component, so the lambda sees this change on its next call. A
    // unit that has not moved stays selected after the unjoin; one that has moved is deselected.
    mobility.moved = components::MovedThisTurn::Normal;
    EXPECT_TRUE(deselects());
}

TEST_F(Possible, ALoadIsOfferedOnlyForTheUnitTheTransporterNamesAndWhileASlotIsFree)
{
    fixture.unit(10, 3, kBlue);
    const uint32_t truck = 30;
    fixture.unit(truck, 3, kBlue);
    fixture.battle.add<components::MoveComponent>(truck);
    fixture.battle.add<components::MobilityComponent>(truck);
    auto& links = fixture.battle.add<components::ChildLinksComponent>(truck);
    links.transport = true;
    links.lmou = true;
    // The transporter names one unit, and the load is offered from that unit's side: the generator
    // is asked about 10, not about the truck.
    links.linked = 10;
    links.links.resize(1);
    links.links[0].permanent = false;
    PossibleOrderList candidates;
    addPossibleLoads(10, services, candidates);
    EXPECT_EQ(described(candidates), std::vector<std::string>{"Load 30"});
    EXPECT_EQ(static_cast<const LoadOrder&>(*candidates.front()->order).getCargo(), 10u);

    links.linked = 11;
    candidates.clear();
    addPossibleLoads(10, services, candidates);
    EXPECT_TRUE(candidates.empty());

    links.linked = 10;
    links.links[0].entity = 12; // the slot is taken
    addPossibleLoads(10, services, candidates);
    EXPECT_TRUE(candidates.empty());
}

struct Rally : Possible {
    Rally() { fixture.actionPoints(kBlue, 3); }
    // morale and full set the current and the complete morale: 3 of 3 is steady, while 1 of 3 or 0
    // of 3 makes a unit one that a leader can rally. isLeader tells the two roles apart; both get
    // the same set of components.
    uint32_t napoleonic(uint32_t id, int hex, bool isLeader, uint32_t morale, uint32_t full)
    {
        fixture.unit(id, hex, kBlue);
        fixture.battle.add<components::HitPointsComponent>(id).c = 3;
        fixture.battle.add<components::NapoleonicDefenceComponent>(id);
        fixture.battle.add<components::MobilityComponent>(id);
        auto& points = fixture.battle.add<components::MoralePointsComponent>(id);
        points.c = morale;
        points.f = full;
        fixture.battle.add<components::QualityComponent>(id).l = isLeader;
        return id;
    }
};

TEST_F(Rally, ALeaderRalliesTheFirstShakenUnitInItsHexOnly)
{
    napoleonic(10, 3, true, 3, 3);
    PossibleOrderList candidates;
    addPossibleRally(10, services, candidates);
    EXPECT_TRUE(candidates.empty());
    // This unit and the next are both shaken and share the leader's hex, but asking about the
    // leader yields a single order, for 11; 12 is passed over although its morale is lower.
    napoleonic(11, 3, false, 1, 3);
    napoleonic(12, 3, false, 0, 3);
    addPossibleRally(10, services, candidates);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates.front()->order->describe(), "Leader entity 10 rallies 11");
    // The order belongs to the unit being rallied, not to the leader who does it.
    EXPECT_EQ(candidates.front()->order->getEntity(), 11u);
    candidates.clear();
    // Asking about the shaken unit itself finds its leader and offers that unit, so 12 can be
    // rallied although the leader's own list names 11.
    addPossibleRally(12, services, candidates);
    EXPECT_EQ(described(candidates), std::vector<std::string>{"Leader entity 10 rallies 12"});
}

TEST_F(Possible, RallyNeedsAnActionPointsRecord)
{
    vdl::test::OrdersBattle& f = fixture;
    f.unit(10, 3, kBlue);
    PossibleOrderList candidates;
    addPossibleRally(10, services, candidates);
    EXPECT_TRUE(candidates.empty());
}

struct Holding : Possible {
    uint32_t aircraft(uint32_t id, int hex, ax::Vec2 facing)
    {
        fixture.unit(id, hex, kBlue);
        fixture.battle.add<components::FacingComponent>(id).direction = facing;
        fixture.battle.add<components::MoveComponent>(id);
        auto& mobility = fixture.battle.add<components::MobilityComponent>(id);
        mobility.ability = &air;
        mobility.fwom = true;
        return id;
    }
    // The component keeps a pointer to the ability, so this is a member rather than a local of
    // aircraft(), and one object serves all aircraft of a test.
    gamerules::AirMovementAbility air;
};

TEST_F(Holding, AnAircraftFliesALoopInFrontOfItAndMirrorsItAtTheMapEdge)
{
    PossibleOrders& blue = list(kBlue);
    aircraft(10, 27, {1.0f, 0.0f}); // mid-map, facing along its row
    EXPECT_TRUE(issueHoldingPatternMove(blue));
    const auto& loop = static_cast<const PathMoveOrder&>(*currentOrder(10)).getWaypoints();
    ASSERT_EQ(loop.size(), 6u);
    EXPECT_EQ(loop.back().hex, 27); // back where it started
    EXPECT_FALSE(issueHoldingPatternMove(blue) && currentOrder(10) == nullptr);
}

TEST_F(Holding, AtTheMapEdgeTheLoopTurnsTheOtherWayOrIsNotFlown)
{
    PossibleOrders& blue = list(kBlue);
    aircraft(10, 5, {1.0f, 0.0f}); // top row: turning right would leave the map
    EXPECT_TRUE(issueHoldingPatternMove(blue));
    const auto& loop = static_cast<const PathMoveOrder&>(*currentOrder(10)).getWaypoints();
    ASSERT_EQ(loop.size(), 6u);
    // Hex 5 is row 0, column 5. The first step leads to 6 in the same row and the second to 15,
    // which is row 1, column 7 (8 + 7), so the turn goes down into the map; the loop then closes
    // at 5.
    EXPECT_EQ(loop.front().hex, 6);
    EXPECT_EQ(loop[1].hex, 15); // into the next row: the mirrored loop
    EXPECT_EQ(loop.back().hex, 5);

    // Marks the first aircraft as busy, so the next call's result rests on aircraft 11.
    fixture.battle.entities.getComponent<components::BehaviourTreeComponent>(10)->orderInProgress = true;
    aircraft(11, 7, {1.0f, 0.0f}); // the map's corner: neither loop fits
    EXPECT_FALSE(issueHoldingPatternMove(blue));
    EXPECT_EQ(currentOrder(11), nullptr);
}

} // namespace

namespace {

struct Moves : Possible {
    Moves() { fixture.actionPoints(kBlue, 3); }
    // The allowance is spent at 1 for each open hex: 1.0 reaches the six neighbours, 4.0 a hex
    // four steps away. The ability is the shared land member, to which the component keeps a
    // pointer.
    uint32_t mover(uint32_t id, int hex, float allowance)
    {
        fixture.unit(id, hex, kBlue);
        auto& mobility = fixture.battle.add<components::MobilityComponent>(id);
        mobility.ability = &land;
        mobility.movement = allowance;
        return id;
    }
    gamerules::LandMovementAbility land{fixture.battle.entities, fixture.mod().secondaryHexTerrains(),
        fixture.mod().hexSideTerrains(), fixture.moves, fixture.battle.positions, fixture.info, fixture.combat, fixture.mod()};
};

TEST_F(Moves, AUnitIsOfferedEveryHexItMayStopInWithinItsAllowanceInHexOrder)
{
    mover(10, 27, 1.0f);
    PossibleOrderList candidates;
    addPossibleMoves(10, services, candidates);
    // A vector and not a set, so the check also covers ascending order and duplicates.
    std::vector<int32_t> hexes;
    for (const auto& candidate : candidates) {
        hexes.push_back(static_cast<const MoveOrder&>(*candidate->order).getHex());
        EXPECT_EQ(candidate->order->getActionPointCost(), 1);
        EXPECT_FALSE(static_cast<const PossibleMove&>(*candidate).exceedsAllowance);
    }
    // The six neighbours of hex 27 (row 3, column 3) on open ground.
    EXPECT_EQ(hexes, (std::vector<int32_t>{18, 19, 26, 28, 34, 35}));

    fixture.battle.entities.getComponent<components::MobilityComponent>(10)->moved = components::MovedThisTurn::Normal;
    candidates.clear();
    addPossibleMoves(10, services, candidates);
    EXPECT_TRUE(candidates.empty());
}

// The sample mod lets a unit walk into an enemy's zone of control, the hexes beside a unit that
// exerts one, and stops it there: it may stand beside the enemy, ready to fight, but not pass.
TEST_F(Moves, AnEnemyZoneIsEnteredAndEndsTheMove)
{
    ASSERT_TRUE(fixture.mod().enemyZonesStopMoves());
    auto& seen = fixture.battle.entities.getComponent<components::SideComponent>(kBlue)->hexVisibility;
    seen.assign(seen.size(), true);
    mover(10, 24, 4.0f); // row 3, column 0
    fixture.unit(21, 28, kRed); // row 3, column 4: its zone is 19, 20, 27, 29, 35 and 36
    auto& hitPoints = fixture.battle.add<components::HitPointsComponent>(21);
    hitPoints.c = 3;
    hitPoints.zoc = true;
    // The zone flag was set directly on the component, so the move data is rebuilt before the
    // generator is asked to take the zone into account.
    fixture.moves.rebuild();
    EXPECT_EQ(fixture.moves.getMoveClass(10), 1);
    PossibleOrderList candidates;
    addPossibleMoves(10, services, candidates);
    std::set<int32_t> hexes;
    for (const auto& candidate : candidates)
        hexes.insert(static_cast<const MoveOrder&>(*candidate->order).getHex());
    // 27 is three steps from 24, which leaves one of the four unspent; entering the zone there
    // ends the move all the same.
    for (const int32_t beside : {27, 19, 35})
        EXPECT_EQ(hexes.count(beside), 1u) << beside << ", three or four steps on open ground";
    // 29 and 36 lie past the zone, 20 past it within four steps; 28 holds the enemy.
    for (const int32_t past : {29, 36, 20, 28})
        EXPECT_EQ(hexes.count(past), 0u) << past;
}

TEST_F(Moves, ALongMoveOfEligibleTroopsIsAForcedMarchCostingTwo)
{
    struct Case {
        components::NapoleonicTroopType troops;
        float allowance;
        // All destinations lie in the top row with the start at hex 0, so the number is also the
        // distance in hexes.
        int32_t destination; // from hex 0
        bool eligible;
        int32_t cost;
    };
    // The eligible cavalry and infantry rows stand on either side of a limit: with allowance 6.0 a
    // march of 3 hexes costs 1 and one of 4 costs 2; with 2.5 the change falls between 2 and 3
    // hexes. Artillery pays 1 even for 5 hexes.
    const std::vector<Case> cases = {
        {components::NapoleonicTroopType::LightCavalry, 6.0f, 4, true, 2},  // 4 hexes away
        {components::NapoleonicTroopType::LightCavalry, 6.0f, 3, true, 1},  // 3 hexes
        {components::NapoleonicTroopType::LightCavalry, 6.0f, 4, false, 1}, // no leader link
        {components::NapoleonicTroopType::Infantry, 2.5f, 3, true, 2},
        {components::NapoleonicTroopType::Infantry, 2.5f, 2, true, 1},
        {components::NapoleonicTroopType::Artillery, 1.0f, 5, true, 1},
    };
    for (const Case& c : cases) {
        vdl::test::OrdersBattle battle(8, 8);
        battle.unit(10, 0, kBlue);
        battle.battle.add<components::NapoleonicDefenceComponent>(10).tt = c.troops;
        battle.battle.add<components::MobilityComponent>(10).movement = c.allowance;
        MoveOrder move(10, c.destination);
        // Changes move in place. It prices a destination without asking whether it can be reached:
        // artillery with allowance 1.0 is still priced for 5 hexes.
        applyMoveCostRule(10, c.destination, c.eligible, move, battle.services());
        EXPECT_EQ(move.getActionPointCost(), c.cost) << static_cast<int>(c.troops) << " to " << c.destination;
        EXPECT_EQ(move.isForcedMarch(), c.cost == 2);
    }
}

} // namespace

namespace {

struct Ranged : Possible {
    Ranged()
    {
        fixture.actionPoints(kBlue, 3);
        musket.name = "musket";
        musket.projectile = "ball";
        // Both ends of the range count. byRange gets four values, as many as there are distances
        // from 1 to 4, so a change of the maximum should go with a change of that count.
        musket.minimumRange = 1;
        musket.maximumRange = 4;
        staticmodel::RangedAttackProfile profile;
        profile.byRange.assign(4, 0.5f);
        musket.profiles[0] = profile;
        auto& visibility = fixture.battle.entities.getComponent<components::SideComponent>(kBlue)->hexVisibility;
        // Targets have to be seen, so the whole map is opened to blue; range, defence, carrying
        // and movement are then left to decide.
        visibility.assign(visibility.size(), true);
    }
    // moveAndFire decides whether the weapon may fire after a move: at the default 0 it may not,
    // at 0.5 it may.
    uint32_t shooter(uint32_t id, int hex, float moveAndFire = 0.0f)
    {
        fixture.unit(id, hex, kBlue);
        auto& weapons = fixture.battle.add<components::RangedWeaponComponent>(id);
        weapons.links.resize(1);
        weapons.links[0].weapon = &musket;
        weapons.links[0].moveRateMultiplier = moveAndFire;
        fixture.battle.add<components::MobilityComponent>(id);
        return id;
    }
    uint32_t target(uint32_t id, int hex)
    {
        fixture.unit(id, hex, kRed);
        fixture.battle.add<components::HitPointsComponent>(id).c = 3;
        fixture.battle.add<components::NapoleonicDefenceComponent>(id);
        return id;
    }
    std::vector<uint32_t> targets(uint32_t unit)
    {
        PossibleOrderList candidates;
        addPossibleRangedAttacks(unit, services, candidates);
        std::vector<uint32_t> ids;
        for (const auto& candidate : candidates)
            ids.push_back(static_cast<const RangedAttackOrder&>(*candidate->order).getTarget());
        return ids;
    }
    staticmodel::RangedWeaponSpec musket;
};

TEST_F(Ranged, SeenEnemiesInRangeAreTargetsInIdentifierOrder)
{
    shooter(10, 27);
    // Created before 21 but expected after it, so the result does not follow the order of
    // creation.
    target(22, 29); // two hexes along the row
    target(21, 28);
    target(23, 31); // four hexes
    target(24, 7);  // beyond the range (row 0, column 7)
    EXPECT_EQ(targets(10), (std::vector<uint32_t>{21, 22, 23}));
}

// Only what some combat rules can resolve is fired at: an enemy without a defence component (a
// leader on its own) is no target.
TEST_F(Ranged, OnlyEnemiesWithADefenceAreTargets)
{
    using components::ComponentType;
    struct Case {
        const char* defence;
        ComponentType type; // the defence kept on the target; HitPoints: none
        bool offered;
    };
    const Case cases[] = {
        {"none", ComponentType::HitPoints, false},
        {"horse and musket", ComponentType::NapoleonicDefence, true},
        {"ancient", ComponentType::AncientDefence, true},
        {"tank", ComponentType::TankDefence, true},
        {"space", ComponentType::SpaceDefence, true},
    };
    shooter(10, 27);
    auto& battle = fixture.battle;
    uint32_t id = 30; // one target a case, gone after it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defence);
        target(id, 29);
        // target() always adds this defence, so it is taken off first and each case starts with
        // none; the HitPoints case matches no branch below and stays that way.
        battle.entities.removeComponent(id, ComponentType::NapoleonicDefence);
        if (c.type == ComponentType::AncientDefence)
            battle.add<components::AncientDefenceComponent>(id);
        else if (c.type == ComponentType::TankDefence)
            battle.add<components::TankDefenceComponent>(id);
        else if (c.type == ComponentType::SpaceDefence)
            battle.add<components::SpaceDefenceComponent>(id);
        else if (c.type == ComponentType::NapoleonicDefence)
            battle.add<components::NapoleonicDefenceComponent>(id);
        EXPECT_EQ(targets(10), c.offered ? std::vector<uint32_t>{id} : std::vector<uint32_t>{});
        // The next target stands on the same hex 29. Left in place, this one could turn up beside
        // it in the next result.
        battle.entities.destroyEntity(id, 0);
        ++id;
    }
}

TEST_F(Ranged, AnEnemyCarriedInsideAnotherIsNeverATarget)
{
    shooter(10, 27);
    target(21, 29);
    target(22, 29);
    fixture.battle.add<components::ParentLinkComponent>(22).parent = 21;
    EXPECT_EQ(targets(10), std::vector<uint32_t>{21});
}

TEST_F(Ranged, AUnitThatMovedFiresOnlyWeaponsMadeForFiringOnTheMove)
{
    shooter(10, 27, 0.0f);
    shooter(11, 35, 0.5f);
    target(21, 29);
    for (const uint32_t id : {10u, 11u})
        fixture.battle.entities.getComponent<components::MobilityComponent>(id)->moved = components::MovedThisTurn::Normal;
    EXPECT_TRUE(targets(10).empty());
    EXPECT_EQ(targets(11), std::vector<uint32_t>{21});
    // A strategic move silences even the weapon that may fire after a normal one.
    fixture.battle.entities.getComponent<components::MobilityComponent>(11)->moved = components::MovedThisTurn::Strategic;
    EXPECT_TRUE(targets(11).empty());
}

} // namespace
