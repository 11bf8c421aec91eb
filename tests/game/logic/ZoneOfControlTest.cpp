/*
 * Places units on a 7 x 7 hex map and checks which hexes one side's zone of control covers, which
 * it lists as occupied and which another side can see. ZoneBattle supplies the map and units, and
 * hexesAt and joined work out the expected hex lists from distances. A ZoneOfControl is tied to
 * one side and keeps its last result until rebuild() runs again, so each test changes the units
 * first and then rebuilds. The MoveInfo tests go one level up: attachWorld builds a zone per Side
 * entity, a completed action refreshes them, and queries ask about the zones of the other sides.
 */
#include "logic/ZoneOfControl.h"

#include "BattleFixture.h"
#include "components/HitPointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/SideComponent.h"
#include "logic/MoveInfo.h"
#include "scripting/EventManager.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using vdl::test::kBlue;
using vdl::test::kRed;
// 3 * 7 + 3 = 24. Three hexes separate it from each map edge, so its rings at distance 1 and 2 are
// complete, with 6 and 12 hexes.
constexpr int kCentre = 24; // row 3, column 3 of a 7 x 7 map

// The hexes exactly `steps` from `hex`, ascending.
std::vector<int32_t> hexesAt(const staticmodel::World& world, int hex, int steps)
{
    std::vector<int32_t> found;
    // Walking the indices upwards leaves the list sorted, which matters because the tests compare
    // it with zone() and occupied() element by element.
    for (int i = 0; i < world.hexCount(); ++i) {
        if (world.hexAt(hex)->distanceTo(*world.hexAt(i)) == steps)
            found.push_back(i);
    }
    return found;
}

// `a` and `b` together, ascending, each hex once.
std::vector<int32_t> joined(std::vector<int32_t> a, const std::vector<int32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    // std::unique drops only adjacent duplicates, so the sort has to come first. For example {23,
    // 25} and {23, 24} become {23, 24, 25}.
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

// The hex right of the centre is raised one level so that the height cases can tell height above
// the ground from absolute height. The other hexes keep the map's default.
struct ZoneBattle : vdl::test::Battle {
    ZoneBattle() : Battle(7, 7, {{kCentre + 1, R"({"e":1})"}}) {}

    // A unit of `side` on `hex` that exerts a zone.
    components::HitPointsComponent& zoneUnit(state::EntityID id, int hex, uint32_t side)
    {
        unitAt(id, hex, side);
        auto& hitPoints = add<components::HitPointsComponent>(id);
        // One hit point and the zoc flag are the least a unit needs to exert a zone; a test that
        // wants a unit without one takes either away afterwards.
        hitPoints.c = 1;
        hitPoints.zoc = true;
        return hitPoints;
    }
};

TEST(ZoneOfControlTest, AUnitHoldsItsHexAndZonesItsNeighbours)
{
    ZoneBattle battle;
    battle.zoneUnit(5, kCentre, kBlue);
    battle.zoneUnit(6, 0, kBlue); // a corner: only the neighbours that exist
    logic::ZoneOfControl zone(*battle.world, kBlue, battle.entities);
    EXPECT_TRUE(zone.zone().empty()) << "nothing before the first rebuild";
    zone.rebuild();

    // The corner hex has fewer than six neighbours. hexesAt lists only hexes on the map, so the
    // expected zone shrinks there by itself.
    EXPECT_EQ(zone.zone(), joined(hexesAt(*battle.world, kCentre, 1), hexesAt(*battle.world, 0, 1)));
    EXPECT_EQ(zone.occupied(), (std::vector<int32_t>{0, kCentre}));
    EXPECT_TRUE(zone.contains(kCentre + 1));
    EXPECT_FALSE(zone.contains(kCentre));
    EXPECT_FALSE(zone.contains(-1));
    EXPECT_FALSE(zone.contains(battle.world->hexCount())) << "off the map";

    // Built from the same entities as blue's zone, so the empty result comes from filtering by
    // side and not from a lack of units.
    logic::ZoneOfControl red(*battle.world, kRed, battle.entities);
    red.rebuild();
    EXPECT_TRUE(red.zone().empty()) << "other sides' units make no zone";
}

TEST(ZoneOfControlTest, AnObstructionThatOccupiesItsSidesZonesTheRingOfTwelve)
{
    ZoneBattle battle;
    battle.zoneUnit(5, kCentre, kBlue);
    // The unit now occupies its own hex and the six around it, seven in all, and the zone moves
    // out to distance 2. Occupied hexes are not part of the zone.
    battle.add<components::ObstructionComponent>(5).occupiedSides = 0x10; // any bit will do
    logic::ZoneOfControl zone(*battle.world, kBlue, battle.entities);
    zone.rebuild();

    EXPECT_EQ(zone.zone(), hexesAt(*battle.world, kCentre, 2));
    EXPECT_EQ(zone.zone().size(), 12u);
    EXPECT_EQ(zone.occupied(), joined(hexesAt(*battle.world, kCentre, 1), {kCentre}));

    // Without occupied sides the Obstruction changes nothing.
    battle.entities.getComponent<components::ObstructionComponent>(5)->occupiedSides = 0;
    // Rebuilding the same object shows that a rebuild replaces the earlier hexes: none of the ring
    // of twelve may remain.
    zone.rebuild();
    EXPECT_EQ(zone.zone(), hexesAt(*battle.world, kCentre, 1));
    EXPECT_EQ(zone.occupied(), (std::vector<int32_t>{kCentre}));
}

TEST(ZoneOfControlTest, OnlyUnitsOnTheGroundWithHitPointsAndTheFlagExertAZone)
{
    struct Case {
        const char* what;
        std::function<void(ZoneBattle&)> change;
        bool exerts;
    };
    // Each row after the first changes one thing about a unit that would otherwise exert a zone,
    // so a wrong result points at a single condition. The pair 0.19 and 0.2 fixes the height limit
    // as exclusive: a unit 0.2 above its ground no longer counts.
    const Case cases[] = {
        {"as made", [](ZoneBattle&) {}, true},
        {"zoc flag clear", [](ZoneBattle& b) { b.entities.getComponent<components::HitPointsComponent>(5)->zoc = false; }, false},
        {"no hit points left", [](ZoneBattle& b) { b.entities.getComponent<components::HitPointsComponent>(5)->c = 0; }, false},
        {"another side", [](ZoneBattle& b) { b.entities.getComponent<components::AllegianceComponent>(5)->side = kRed; }, false},
        {"no Allegiance", [](ZoneBattle& b) { b.entities.removeComponent(5, components::ComponentType::Allegiance); }, false},
        {"no Position", [](ZoneBattle& b) { b.entities.removeComponent(5, components::ComponentType::Position); }, false},
        {"off the map", [](ZoneBattle& b) { b.entities.getComponent<components::PositionComponent>(5)->position.x = -9.0f; }, false},
        {"just under 0.2 up", [](ZoneBattle& b) { b.entities.getComponent<components::PositionComponent>(5)->position.z += 0.19f; }, true},
        {"0.2 up", [](ZoneBattle& b) { b.entities.getComponent<components::PositionComponent>(5)->position.z += 0.2f; }, false},
        {"carried", [](ZoneBattle& b) { b.add<components::ParentLinkComponent>(5).parent = 9; }, false},
        {"ParentLink naming no parent", [](ZoneBattle& b) { b.add<components::ParentLinkComponent>(5); }, true},
    };
    // The unit stands on a hill (level 1), so the height rule measures from its ground.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZoneBattle battle;
        battle.zoneUnit(5, kCentre + 1, kBlue);
        // On ground at height zero, measuring from the ground and measuring from zero would agree,
        // and the two height rows would prove less.
        ASSERT_GT(battle.world->hexAt(kCentre + 1)->z(), 0.0f);
        c.change(battle);
        // The change is made before the rebuild, since the zone reads the components at that
        // moment.
        logic::ZoneOfControl zone(*battle.world, kBlue, battle.entities);
        zone.rebuild();
        // The centre is a neighbour of the unit's hex, so it stands for the whole zone here. A
        // unit that exerts no zone must also vanish from the occupied list, which the next check
        // covers.
        EXPECT_EQ(zone.contains(kCentre), c.exerts);
        EXPECT_EQ(std::count(zone.occupied().begin(), zone.occupied().end(), kCentre + 1) != 0, c.exerts);
    }
}

TEST(ZoneOfControlTest, VisibleZonesNeedAnOccupiedNeighbourInView)
{
    ZoneBattle battle;
    battle.zoneUnit(5, kCentre, kBlue);
    auto& viewer = battle.add<components::SideComponent>(kRed);
    logic::ZoneOfControl zone(*battle.world, kBlue, battle.entities);
    zone.rebuild();

    EXPECT_FALSE(zone.containsVisibleTo(kCentre + 1, kRed)) << "no flags: nothing in view";
    // The flags are indexed by hex and changed without another rebuild, so the visibility query
    // has to read them when it is called.
    viewer.hexVisibility.assign(static_cast<size_t>(battle.world->hexCount()), false);
    viewer.hexVisibility[kCentre] = true;
    EXPECT_TRUE(zone.containsVisibleTo(kCentre + 1, kRed));
    EXPECT_FALSE(zone.containsVisibleTo(kCentre, kRed)) << "the occupied hex itself is not in the zone";
    EXPECT_FALSE(zone.containsVisibleTo(0, kRed)) << "not in the zone";
    EXPECT_FALSE(zone.containsVisibleTo(kCentre + 1, 77)) << "a viewer without Side sees nothing";
    // The reverse of the earlier setup: the asked hex itself is in view, but the unit's hex next
    // to it is not, and the answer is still no.
    viewer.hexVisibility.assign(static_cast<size_t>(battle.world->hexCount()), true);
    viewer.hexVisibility[kCentre] = false;
    EXPECT_FALSE(zone.containsVisibleTo(kCentre + 1, kRed)) << "only the occupying hex's flag counts";
}

TEST(MoveInfoTest, ZonesOfEverySideAreBuiltWithTheWorldAndAfterEachAction)
{
    ZoneBattle battle;
    battle.add<components::SideComponent>(kRed);
    battle.add<components::SideComponent>(kBlue);
    battle.zoneUnit(5, kCentre, kBlue);
    // Locals are destroyed in reverse order, so declaring the event manager before the MoveInfo
    // keeps it alive until the MoveInfo has gone.
    scripting::EventManager events; // outlives the subscription
    logic::MoveInfo moves(battle.entities);
    EXPECT_FALSE(moves.otherEntityInZone(kRed, kCentre + 1)) << "no World, no zones";

    // Zones are looked up by the entity id of a Side component. Both sides were added before this
    // call and get a zone, red even without a unit, while id 3 has no such component and yields
    // null.
    moves.attachWorld(*battle.world);
    ASSERT_NE(moves.findZone(kBlue), nullptr);
    ASSERT_NE(moves.findZone(kRed), nullptr);
    EXPECT_EQ(moves.findZone(3), nullptr);
    EXPECT_TRUE(moves.otherEntityInZone(kRed, kCentre + 1));
    EXPECT_FALSE(moves.otherEntityInZone(kBlue, kCentre + 1)) << "a side's own zone does not count";
    EXPECT_FALSE(moves.otherEntityInZone(kRed, 0));

    moves.listenForActions(events);
    // Hex 1 neighbours the new red unit on hex 0, but the zones still date from attachWorld, so
    // blue sees no red zone there until the event fires.
    battle.zoneUnit(6, 0, kRed);
    EXPECT_FALSE(moves.otherEntityInZone(kBlue, 1)) << "zones change only when rebuilt";
    events.fire(scripting::EventData::make(scripting::EventTypeId::ActionCompleted));
    EXPECT_TRUE(moves.otherEntityInZone(kBlue, 1));

    moves.detachWorld();
    // Detaching drops the zones, so lookups give null and queries give false, as before a World
    // was attached.
    EXPECT_EQ(moves.findZone(kBlue), nullptr);
    EXPECT_FALSE(moves.otherEntityInZone(kRed, kCentre + 1));
}

// With blue on 24 and red on 22, hex 23 lies in both zones, 25 in blue's, 21 in red's and 27 in
// neither. Keeping a single zone per hex would fail on 23: the side whose zone was kept would be
// told that no other zone is there.
TEST(MoveInfoTest, AHexInSeveralZonesIsInAnotherSidesZoneForEverySide)
{
    // Blue zones the ring round the centre, red the ring round the hex two columns left of it; the
    // two rings share the hex between them. A third side, green, has no unit.
    constexpr uint32_t kGreen = 3;
    ZoneBattle battle;
    for (uint32_t side : {kBlue, kRed, kGreen})
        battle.add<components::SideComponent>(side);
    battle.zoneUnit(5, kCentre, kBlue);
    battle.zoneUnit(6, kCentre - 2, kRed);
    logic::MoveInfo moves(battle.entities);
    moves.attachWorld(*battle.world);
    // The first row of the table means something only if the two rings really overlap on this hex,
    // so the test stops here if they don't.
    ASSERT_TRUE(moves.findZone(kBlue)->contains(kCentre - 1));
    ASSERT_TRUE(moves.findZone(kRed)->contains(kCentre - 1));

    struct Case {
        int32_t hex;
        bool blueAsks, redAsks, greenAsks;
    };
    // Green has no zone of its own, so its answer is true wherever blue or red has one. The last
    // two rows lie just outside the valid indices 0 to 48 and must give false.
    const Case cases[] = {
        {kCentre - 1, true, true, true},    // both zones
        {kCentre + 1, false, true, true},   // blue's zone only
        {kCentre - 3, true, false, true},   // red's zone only
        {kCentre + 3, false, false, false}, // no zone
        {-1, false, false, false},
        {49, false, false, false}, // off the map
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moves.otherEntityInZone(kBlue, c.hex), c.blueAsks) << "hex " << c.hex;
        EXPECT_EQ(moves.otherEntityInZone(kRed, c.hex), c.redAsks) << "hex " << c.hex;
        EXPECT_EQ(moves.otherEntityInZone(kGreen, c.hex), c.greenAsks) << "hex " << c.hex;
    }
}

} // namespace
