// Boarding, merging, unloading, fetching a unit by air, flying off the map and crashing, each
// driven through a tree on the rules test map and checked step by step.
#include "game/behaviours/ActionFixture.h"

#include "behaviours/FlightActions.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/TransportActions.h"
#include "components/BuffComponent.h"
#include "components/HitPointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "orders/LoadOrder.h"
#include "orders/UnitOrders.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/WeaponSpecManager.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <cmath>

namespace behaviours {
namespace transport_test {

using components::ChildLink;
using scripting::EventTypeId;
using vdl::test::ActionBattle;

using vdl::test::kBlue;

// A slot for a carried unit (not a permanent part), holding `entity` or empty.
ChildLink carrySlot(uint32_t entity = kNoEntity)
{
    ChildLink link;
    link.entity = entity;
    // The crew link in the helicopter test keeps this flag at its default and is expected to stay
    // aboard, while slots made here are emptied on landing.
    link.permanent = false;
    return link;
}

// Sets the passenger's end of the link and nothing else. The carrier's slot has to be filled
// separately, or the two ends disagree about who is aboard.
void carry(ActionBattle& battle, state::EntityID carrier, state::EntityID passenger)
{
    battle.add<components::ParentLinkComponent>(passenger).parent = carrier;
}

// Every case gets a fresh battle with both units in hex 44 and exactly one tick, so nothing
// carries over from the case before. Boarding shows in three places that must agree: the
// passenger's parent link, the transporter's slot and one LoadUnit event.
TEST(TransportTest, BoardingTakesTheFirstTransporterWithRoom)
{
    constexpr state::EntityID kPassenger = 10, kTransporter = 20, kOther = 21;
    // Declared outside the loop because the cases, and through them the link components, hold its
    // address.
    staticmodel::TransporterSpec pair;
    pair.capacity = 2;
    struct Case {
        const char* why;
        bool transporter;
        const staticmodel::TransporterSpec* spec;
        int carried; // others already aboard
        bool boards;
    };
    const Case cases[] = {
        {"nothing to board in the hex", false, nullptr, 0, false},
        {"a transporter for two with two aboard refuses a third", true, &pair, 2, false},
        {"a transporter for two with one aboard takes a second", true, &pair, 1, true},
        {"without a specification a transporter takes one", true, nullptr, 0, true},
        {"without a specification one aboard fills it", true, nullptr, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        battle.unitAt(kPassenger, 44, kBlue);
        battle.give(kPassenger, battle.tree("passenger"));
        if (c.transporter) {
            battle.unitAt(kTransporter, 44, kBlue);
            auto& links = battle.add<components::ChildLinksComponent>(kTransporter);
            links.transport = true;
            links.transporter = c.spec;
            // There are three slots in every case, the first ones filled. With two aboard they
            // read 21, 22, empty: a slot is still free, so it must be the capacity of 2 that
            // refuses the third unit. The ids from 21 on exist only as slot entries; no such units
            // are placed.
            for (int i = 0; i < 3; ++i)
                links.links.push_back(carrySlot(i < c.carried ? kOther + static_cast<uint32_t>(i) : kNoEntity));
        }
        battle.positions.markDirty();
        // The tick succeeds in the refused cases too, so its result says nothing about boarding
        // and the checks below have to decide.
        EXPECT_EQ(battle.tick(kPassenger), NodeResult::Succeeded);
        const auto* parent = battle.entities.getComponent<components::ParentLinkComponent>(kPassenger);
        // A unit that never boarded may have no parent link at all, hence the null test before the
        // parent is compared.
        EXPECT_EQ(parent != nullptr && parent->parent == kTransporter, c.boards);
        EXPECT_EQ(battle.firedOf(EventTypeId::LoadUnit).size(), c.boards ? 1u : 0u);
        if (c.boards) {
            const auto& links = *battle.entities.getComponent<components::ChildLinksComponent>(kTransporter);
            // The newcomer takes the first empty slot: index 1 with one aboard, index 0 with none.
            EXPECT_EQ(links.links[static_cast<size_t>(c.carried)].entity, kPassenger);
            EXPECT_EQ(battle.firedOf(EventTypeId::LoadUnit)[0].unsignedAt(1), kTransporter);
        }
    }
}

// One tick has to do the whole merge: strength, quality and victory points pass to the receiver,
// the passenger changes carriers and the weak unit disappears. All the units share hex 44, so
// nobody has to move first.
TEST(TransportTest, AMergedUnitJoinsTheOtherAndItsPassengerFindsAnotherRide)
{
    constexpr state::EntityID kWeak = 10, kPassenger = 11, kReceiver = 12, kTransporter = 13;
    ActionBattle battle;
    auto infantry = [&](state::EntityID id, uint32_t strength, components::TroopQuality quality) {
        battle.unitAt(id, 44, kBlue);
        battle.add<components::MobilityComponent>(id);
        battle.add<components::HitPointsComponent>(id).c = strength;
        // Both infantry units get one empty slot. The weak unit's is filled below; the receiver's
        // stays free, which matters for where the passenger ends up.
        battle.add<components::ChildLinksComponent>(id).links.push_back(carrySlot());
        battle.add<components::NapoleonicDefenceComponent>(id).tt = components::NapoleonicTroopType::Infantry;
        battle.add<components::QualityComponent>(id).q = quality;
    };
    infantry(kWeak, 3, components::TroopQuality::Raw);
    infantry(kReceiver, 6, components::TroopQuality::Veteran);
    auto& points = battle.add<components::VictoryPointsComponent>(kWeak);
    points.value = 5.0f;
    // A merge made earlier, so the test can tell adding to the count from setting it to one.
    points.mergedCount = 1;
    // The slot here and the parent link from carry() are the two ends of the same ride.
    battle.entities.getComponent<components::ChildLinksComponent>(kWeak)->links[0].entity = kPassenger;
    battle.unitAt(kPassenger, 44, kBlue);
    carry(battle, kWeak, kPassenger);
    battle.unitAt(kTransporter, 44, kBlue);
    auto& ride = battle.add<components::ChildLinksComponent>(kTransporter);
    // The receiver also has a free slot but is not marked as a transport, so this unit is the one
    // expected to take the passenger.
    ride.transport = true;
    ride.links.push_back(carrySlot());
    battle.positions.markDirty();
    battle.give(kWeak, battle.tree("passenger"));

    // The unit is gone in this step: the tree reports it still running, and the system drops it.
    EXPECT_EQ(battle.tick(kWeak), NodeResult::Running);
    // From here on the weak unit's components are gone; the remaining checks read only the
    // receiver, the passenger and the transporter.
    EXPECT_FALSE(battle.entities.exists(kWeak));
    // 6 of its own and 3 from the unit that joined.
    EXPECT_EQ(battle.entities.getComponent<components::HitPointsComponent>(kReceiver)->c, 9u);
    // The lower quality wins: the veterans become raw. The event announcing it names the unit that
    // joined, not the receiver.
    EXPECT_EQ(battle.entities.getComponent<components::QualityComponent>(kReceiver)->q, components::TroopQuality::Raw);
    ASSERT_EQ(battle.firedOf(EventTypeId::ChangeQuality).size(), 1u);
    EXPECT_EQ(battle.firedOf(EventTypeId::ChangeQuality)[0].unsignedAt(0), kWeak);
    // Taking in another unit counts as the receiver's move, although it stayed where it was.
    EXPECT_EQ(battle.entities.getComponent<components::MobilityComponent>(kReceiver)->moved,
        components::MovedThisTurn::Normal);
    // The setup gave the receiver no victory points component, so the merge has to supply one
    // before there is anything to add to.
    const auto* received = battle.entities.getComponent<components::VictoryPointsComponent>(kReceiver);
    ASSERT_NE(received, nullptr);
    EXPECT_FLOAT_EQ(received->mergedValue, 5.0f);
    EXPECT_EQ(received->mergedCount, 2u); // the one it had merged before, and itself
    EXPECT_EQ(battle.entities.getComponent<components::ParentLinkComponent>(kPassenger)->parent, kTransporter);
    EXPECT_EQ(ride.links[0].entity, kPassenger);
}

// Three stages in a fixed order: sink to the ground, unload, fly off the map. The order stays on
// the tree through the first two and is cleared in the tick that starts the flight out.
TEST(TransportTest, AHelicopterLandsPutsItsPassengersDownAndLeaves)
{
    constexpr state::EntityID kHelicopter = 30, kFirst = 31, kSecond = 32, kCrew = 33;
    ActionBattle battle;
    battle.aircraft(kHelicopter, 44, kBlue, 3.0f);
    battle.entities.getComponent<components::MobilityComponent>(kHelicopter)->da = 4;
    auto& links = battle.add<components::ChildLinksComponent>(kHelicopter);
    ChildLink crew;
    crew.entity = kCrew;
    // The slots' order is also the order of getting off: 31 before 32.
    links.links = {crew, carrySlot(kFirst), carrySlot(kSecond)};
    for (state::EntityID passenger : {kFirst, kSecond}) {
        battle.placeAt(passenger, 44, 3.0f);
        carry(battle, kHelicopter, passenger);
    }
    battle.placeAt(kCrew, 44, 3.0f);
    battle.give(kHelicopter, battle.tree("air-transport"));
    battle.order(kHelicopter, std::make_shared<orders::UnloadOrder>(kHelicopter));

    // Down first: whichever sinks faster, 2.5 % of the top speed or the speed from which it can
    // just stop 0.05 above the ground.
    float lastHeight = battle.heightAboveGround(kHelicopter);
    ASSERT_EQ(battle.tick(kHelicopter), NodeResult::Running);
    ASSERT_EQ(battle.requests.climbRequests.count, 1u);
    // The braking speed is the square root of 2 x 4 x 2.95, about 4.86, where 2.95 is the height
    // of 3 less the 0.05 margin. It is negative because the helicopter sinks.
    EXPECT_FLOAT_EQ(battle.requests.climbRequests[0].speed, -std::sqrt((3.0f - 0.05f) * 2.0f * 4.0f));
    int steps = 0;
    // The limit of 200 keeps a helicopter that never lands from hanging the test; the count of
    // unloaded units then fails instead.
    while (battle.heightAboveGround(kHelicopter) > behaviours::kEpsilon && steps++ < 200) {
        // Looked at before each move, while still in the air. The last round moves to the ground
        // and then ticks, and that tick unloads, so the loop ends before this check could see the
        // events.
        EXPECT_TRUE(battle.firedOf(EventTypeId::UnloadUnit).empty()) << "nobody gets off in the air";
        battle.moveStep();
        EXPECT_LE(battle.heightAboveGround(kHelicopter), lastHeight);
        lastHeight = battle.heightAboveGround(kHelicopter);
        ASSERT_EQ(battle.tick(kHelicopter), NodeResult::Running);
    }
    // On the ground: both passengers get off where the helicopter stands, the crew stays.
    const auto unloaded = battle.firedOf(EventTypeId::UnloadUnit);
    ASSERT_EQ(unloaded.size(), 2u);
    EXPECT_EQ(unloaded[0].unsignedAt(0), kFirst);
    EXPECT_EQ(unloaded[1].unsignedAt(0), kSecond);
    // Slots are emptied in place rather than erased, so the crew keeps index 0 and the list keeps
    // its length.
    EXPECT_EQ(links.links[0].entity, kCrew);
    EXPECT_EQ(links.links[1].entity, kNoEntity);
    EXPECT_EQ(links.links[2].entity, kNoEntity);
    EXPECT_EQ(links.linked, kSecond);
    for (state::EntityID passenger : {kFirst, kSecond}) {
        // The parent link component stays on the passenger and merely names nobody, which is why
        // it can be read here without a null test.
        EXPECT_EQ(battle.entities.getComponent<components::ParentLinkComponent>(passenger)->parent, kNoEntity);
        EXPECT_EQ(battle.where(passenger).x, battle.where(kHelicopter).x);
        // The map plane is x and y, so z is the height: the passengers came down with the
        // helicopter instead of staying at 3.
        EXPECT_EQ(battle.where(passenger).z, battle.where(kHelicopter).z);
    }
    EXPECT_TRUE(battle.treeOf(kHelicopter).currentOrder);

    // Then off to the side's exit point, four times as fast as a cruise while far from it.
    const ax::Vec2 exit = battle.positions.getExitPoint(kHelicopter);
    battle.moveStep();
    ASSERT_EQ(battle.tick(kHelicopter), NodeResult::Running);
    EXPECT_FALSE(battle.treeOf(kHelicopter).currentOrder);
    const auto& flight = *findDataByType<PathFlyActionData>(battle.treeOf(kHelicopter), NodeType::PathFly);
    ASSERT_TRUE(flight.track);
    // The planned track must end on the exit point almost exactly; the position actually reached
    // is allowed 0.2 further down, since flight advances in steps.
    EXPECT_LT(flight.track->endPoint().distance(exit), 1e-4f);
    EXPECT_FLOAT_EQ(flight.speedFactor, 4.0f);
    EXPECT_FALSE(flight.landAtEnd);
    battle.moveStep();
    ASSERT_EQ(battle.runUntilDone(kHelicopter), NodeResult::Succeeded);
    const ax::Vec3 at = battle.where(kHelicopter);
    EXPECT_LT(ax::Vec2(at.x, at.y).distance(exit), 0.2f);
    EXPECT_EQ(battle.world->hexAtPoint({at.x, at.y}), nullptr) << "it left the map";
}

// The order takes two runs of the tree. The first ends in success once the transport has landed,
// with the order still in place; the second boards the unit, climbs and clears the order.
TEST(TransportTest, AnAirTransportFetchesTheUnitItsOrderNames)
{
    constexpr state::EntityID kTransport = 30, kCargo = 31;
    ActionBattle battle;
    battle.aircraft(kTransport, 41, kBlue);
    battle.entities.getComponent<components::MobilityComponent>(kTransport)->da = 4;
    auto& links = battle.add<components::ChildLinksComponent>(kTransport);
    links.transport = true;
    links.lmou = true;
    links.links = {carrySlot()};
    battle.unitAt(kCargo, 46, kBlue);
    battle.give(kTransport, battle.tree("air-transport"));
    battle.order(kTransport, std::make_shared<orders::LoadOrder>(kTransport, kCargo));

    // Flies to the unit's hex and lands there.
    ASSERT_EQ(battle.tick(kTransport), NodeResult::Running);
    const auto& flight = *findDataByType<PathFlyActionData>(battle.treeOf(kTransport), NodeType::PathFly);
    EXPECT_TRUE(flight.landAtEnd);
    EXPECT_LT(flight.track->endPoint().distance(battle.centre(46)), 1e-4f);
    battle.moveStep();
    ASSERT_EQ(battle.runUntilDone(kTransport), NodeResult::Succeeded);
    const ax::Vec3 landed = battle.where(kTransport);
    EXPECT_LT(ax::Vec2(landed.x, landed.y).distance(battle.centre(46)), 0.5f);
    EXPECT_LT(battle.heightAboveGround(kTransport), 1e-6f);
    // Landing and boarding never share a tick: the slot is still empty when the flight reports
    // success.
    EXPECT_EQ(links.links[0].entity, kNoEntity);

    // Beside it: the unit boards, then the transport climbs to 0.5 and stops there.
    ASSERT_EQ(battle.tick(kTransport), NodeResult::Running);
    EXPECT_EQ(links.links[0].entity, kCargo);
    EXPECT_EQ(battle.entities.getComponent<components::ParentLinkComponent>(kCargo)->parent, kTransport);
    battle.moveStep();
    ASSERT_EQ(battle.tick(kTransport), NodeResult::Running);
    ASSERT_EQ(battle.requests.climbRequests.count, 1u);
    EXPECT_FLOAT_EQ(battle.requests.climbRequests[0].speed, 20.0f);
    battle.moveStep();
    ASSERT_EQ(battle.runUntilDone(kTransport), NodeResult::Succeeded);
    // Height grows by whole steps, so the climb may end slightly above 0.5 but not below it.
    EXPECT_GE(battle.heightAboveGround(kTransport), 0.5f);
    EXPECT_FALSE(battle.treeOf(kTransport).currentOrder);
}

TEST(TransportTest, AirSupportLeavesStraightOutFromTheMapCentreWhenItsDepartureIsSignalled)
{
    constexpr state::EntityID kPlane = 30;
    constexpr float kHexWidth = 1.1547005f;
    ActionBattle battle;
    battle.aircraft(kPlane, 53, kBlue, 2.0f);
    battle.entities.getComponent<components::MobilityComponent>(kPlane)->da = 4;
    battle.give(kPlane, battle.tree("air-support"));
    // Without the signal the tree finds nothing to do, and asking a second time does not change
    // that.
    EXPECT_EQ(battle.tick(kPlane), NodeResult::Invalid);
    EXPECT_EQ(battle.tick(kPlane), NodeResult::Invalid);

    battle.events.fire(scripting::EventData::make(EventTypeId::AirSupportDeparture, kPlane));
    ASSERT_EQ(battle.tick(kPlane), NodeResult::Running);
    const auto& flight = *findDataByType<PathFlyActionData>(battle.treeOf(kPlane), NodeType::PathFly);
    ASSERT_TRUE(flight.track);
    // Read after the tick but before any move, so this is still the point where the track begins.
    const ax::Vec2 start{battle.where(kPlane).x, battle.where(kPlane).y};
    const ax::Vec2 end = flight.track->endPoint();
    const ax::Vec2 centre = (battle.world->grid().minCorner() + battle.world->grid().maxCorner()) * 0.5f;
    const ax::Vec2 out = (start - centre).getNormalized();
    const ax::Vec2 way = end - start;
    // The cross product is zero for parallel directions, including opposite ones. A way of 3
    // outward and a way of 3 inward both pass here; only the dot product below tells them apart,
    // giving 3 and -3.
    EXPECT_NEAR(way.x * out.y - way.y * out.x, 0.0f, 1e-3f) << "straight out from the centre";
    EXPECT_GT(way.dot(out), 0.0f);
    // One hex width beyond the first point off the map.
    EXPECT_EQ(battle.world->hexAtPoint(end), nullptr);
    // Stepping back along the track brackets the map's edge: one width back is still outside, two
    // widths back is on a hex again.
    EXPECT_EQ(battle.world->hexAtPoint(end - out * kHexWidth), nullptr);
    EXPECT_NE(battle.world->hexAtPoint(end - out * (2.0f * kHexWidth)), nullptr);

    // The signal is used up: the next departure needs another.
    battle.moveStep();
    // The flag lives in the data of the node with id 3 in this tree, so renumbering the tree's
    // nodes breaks the lookup.
    EXPECT_FALSE(findDataById<RemoveByAirActionData>(battle.treeOf(kPlane), 3)->departing);
}

TEST(TransportTest, AScriptSendsAnAircraftToItsSidesExitPoint)
{
    constexpr state::EntityID kPlane = 30;
    ActionBattle battle;
    battle.aircraft(kPlane, 53, kBlue, 2.0f);
    battle.add<components::ChildLinksComponent>(kPlane);
    battle.give(kPlane, battle.tree("air-transport"));
    // Any result but Running will do: what matters is that no flight starts before the script asks
    // for one.
    EXPECT_NE(battle.tick(kPlane), NodeResult::Running);
    battle.context.namedSets["removeByAir"].insert(kPlane);
    ASSERT_EQ(battle.tick(kPlane), NodeResult::Running);
    // The request is consumed by the tick that acts on it, so one entry causes one departure.
    EXPECT_TRUE(battle.context.namedSets["removeByAir"].empty());
    const auto& flight = *findDataByType<PathFlyActionData>(battle.treeOf(kPlane), NodeType::PathFly);
    EXPECT_LT(flight.track->endPoint().distance(battle.positions.getExitPoint(kPlane)), 1e-4f);
}

// The two events come before any tick: the buff starts the fall and the hit supplies who and what
// to blame. The ticks then carry the fall to the ground, where the plane is destroyed and a second
// hit is reported. The other two cases must leave the plane alive.
TEST(TransportTest, AnImmobilisedAircraftHighEnoughCrashesAndIsDestroyed)
{
    constexpr state::EntityID kPlane = 30, kGunner = 50, kCounter = 99;
    struct Case {
        const char* why;
        float lift;
        bool immobilised;
        bool crashes;
    };
    const Case cases[] = {
        {"immobilised at 3 falls", 3.0f, true, true},
        {"immobilised at 0.4 is too low to crash", 0.4f, true, false},
        {"a buff that does not immobilise changes nothing", 3.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        staticmodel::WeaponSpecManager weapons;
        battle.nodeServices.use(weapons);
        // Needed before the buff is announced, because the falling plane is entered here as
        // pending at that moment.
        battle.add<components::TurnCounterComponent>(kCounter);
        battle.aircraft(kPlane, 44, kBlue, c.lift);
        battle.add<components::HitPointsComponent>(kPlane).c = 2;
        auto& buffs = battle.add<components::BuffComponent>(kPlane);
        // The harmless buff goes through the same steps, so only its type can explain a difference
        // in outcome.
        const auto buff = c.immobilised ? staticmodel::BuffType::Immobilised : staticmodel::BuffType::Cautious;
        buffs.addBuff(buff, 1);
        battle.give(kPlane, battle.tree("air-support"));
        // The tree is already in place to hear this. The plane comes first and the gunner second,
        // the reverse of the hit event that follows.
        battle.events.fire(scripting::EventData::make(EventTypeId::BuffAdded, kPlane, kGunner, static_cast<int32_t>(buff)));
        const auto& busy = battle.entities.getComponent<components::TurnCounterComponent>(kCounter)->pendingEntities;
        // Checked before the first tick, so the entry must come from handling the event itself.
        EXPECT_EQ(busy.count(kPlane), c.crashes ? 1u : 0u) << "the fall keeps the action going";
        // The hit that downed it names the weapon the crash is counted against.
        battle.events.fire(scripting::EventData::make(EventTypeId::Hit, kGunner, kPlane, std::string("howitzer"), int32_t{0},
            uint32_t{0}, uint32_t{0}, 0.0f, 0.0f, 0.0f, uint32_t{1}, int32_t{0}));
        if (!c.crashes) {
            EXPECT_EQ(battle.tick(kPlane), NodeResult::Invalid);
            EXPECT_TRUE(battle.entities.exists(kPlane));
            continue;
        }
        // Falls faster the further it has fallen.
        float lastSpeed = 0.0f;
        int steps = 0;
        NodeResult result = NodeResult::Running;
        // If the fall has not ended after 400 steps the result is still Running, and the check
        // after the loop fails.
        while (result == NodeResult::Running && steps++ < 400) {
            // Taken before the tick, because the tick works out its speed from the height at that
            // moment.
            const float height = battle.heightAboveGround(kPlane);
            result = battle.tick(kPlane);
            // The final tick removes the plane, so neither its height nor a climb request may be
            // read afterwards.
            if (result != NodeResult::Running)
                break;
            ASSERT_EQ(battle.requests.climbRequests.count, 1u);
            const float speed = battle.requests.climbRequests[0].speed;
            // At the starting height of 3 the speed is -0.1, enough to begin the fall; at height 1
            // it is -0.3 x 2 - 0.1 = -0.7.
            EXPECT_FLOAT_EQ(speed, -0.3f * (c.lift - height) - 0.1f);
            EXPECT_LE(speed, lastSpeed);
            lastSpeed = speed;
            battle.moveStep();
        }
        EXPECT_EQ(result, NodeResult::Succeeded);
        EXPECT_FALSE(battle.entities.exists(kPlane));
        std::vector<scripting::EventData> crash;
        for (const auto& event : battle.firedOf(EventTypeId::Hit)) {
            // The howitzer's own hit is in the same list and has 0 as its argument 10, so the -2
            // picks out the crash.
            if (event.unsignedAt(0) == kGunner && event.signedAt(10) == -2)
                crash.push_back(event);
        }
        ASSERT_EQ(crash.size(), 1u);
        // Weapon and gunner both come from the earlier hit, so the crash is credited to whoever
        // brought the plane down.
        EXPECT_EQ(crash[0].text(), "howitzer");
        EXPECT_EQ(crash[0].unsignedAt(9), 1u);
        EXPECT_EQ(battle.firedOf(EventTypeId::EntityDestroyed).size(), 1u);
    }
}

} // namespace transport_test
} // namespace behaviours
