// What the HUD and the computer player ask of a side as a whole: which units can still act, and
// whether the side is done; and the unload test behind both. Sample mod (action points), 8 x 8
// open map; hex 20 carries a secondary terrain that is no loading ground.
#include "OrdersFixture.h"

#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoveComponent.h"
#include "components/MorphableComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PlanComponent.h"
#include "gamerules/LandMovementAbility.h"
#include "orders/AIAccelerator.h"
#include "orders/CandidateGenerators.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/Hex.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

namespace {

using namespace orders;

using vdl::test::kBlue;
using vdl::test::kRed;
constexpr int kWoods = 20;

// A small battle with what PossibleOrders needs to answer for a side. Members are built in the
// order they are declared, and services, accelerator, dispatcher and land all take references into
// fixture, so fixture has to stay above them. Units keep the address of land, so a Side must not
// be copied or moved.
struct Side {
    Side()
    {
        fixture.battle.add<components::BehaviourTreeComponent>(vdl::test::OrdersBattle::kCounter);
        dispatcher.scenarioLoaded(*fixture.battle.world);
        // Both sides start with three points, so a side that turns out done or without active
        // units is so for the reason the test sets up, unless the test itself takes the points
        // away.
        fixture.actionPoints(kBlue, 3);
        fixture.actionPoints(kRed, 3);
    }
    // Adds a unit that has not moved yet. Its component stores only the address of land, which is
    // why one ability can serve several units.
    uint32_t mover(uint32_t id, int hex, uint32_t side = kBlue)
    {
        fixture.unit(id, hex, side);
        auto& mobility = fixture.battle.add<components::MobilityComponent>(id);
        mobility.ability = &land;
        return id;
    }
    // A transporter of blue at `hex` whose one cargo slot holds `cargo` (a land unit) and whose
    // first slot is a part of its own.
    void transporter(uint32_t id, int hex, uint32_t cargo)
    {
        fixture.unit(id, hex, kBlue);
        auto& links = fixture.battle.add<components::ChildLinksComponent>(id);
        links.transport = true;
        links.lmou = true;
        links.links.resize(2);
        links.links[0].entity = 77;
        links.links[0].permanent = true;
        links.links[1].permanent = false;
        if (cargo != kNoEntity) {
            mover(cargo, hex);
            // The cargo counts as having moved, so it does not turn up as an active unit beside
            // its transporter: the test of active units expects 30 in its lists but not 31.
            fixture.battle.entities.getComponent<components::MobilityComponent>(cargo)->moved = components::MovedThisTurn::Normal;
            fixture.battle.add<components::ParentLinkComponent>(cargo).parent = id;
            links.links[1].entity = cargo;
        }
    }
    std::set<uint32_t> active(uint32_t side, ActiveScope scope, PlannedUnits planned)
    {
        // A fresh PossibleOrders for each question, so the answer reflects the components as they
        // stand now and carries nothing over from an earlier call.
        PossibleOrders list(side, services, dispatcher);
        std::set<uint32_t> units;
        list.collectActiveUnits(units, scope, planned);
        return units;
    }
    // The flag comes back through the reference and tells more about a side that is not done: true
    // when the units that can still move are waiting off the map.
    bool done(bool& onlyOffMap)
    {
        PossibleOrders list(kBlue, services, dispatcher);
        return list.allUnitsDone(onlyOffMap);
    }
    std::vector<std::string> unloads(uint32_t id)
    {
        PossibleOrderList out;
        addPossibleUnloads(id, services, out);
        std::vector<std::string> texts;
        for (const auto& candidate : out)
            texts.push_back(candidate->order->describe());
        return texts;
    }

    vdl::test::OrdersBattle fixture{8, 8, {1, 2}, {{kWoods, R"({"t2":1})"}}};
    OrderServices services = fixture.services();
    vdl::test::Listeners listeners;
    vdl::test::NoSpeed speed;
    AIAccelerator accelerator{fixture.battle.entities, fixture.battle.positions, speed, fixture.events};
    OrderDispatcher dispatcher{fixture.battle.entities, listeners, fixture.info, accelerator, listeners, listeners,
        listeners, listeners, fixture.battle.positions};
    gamerules::LandMovementAbility land{fixture.battle.entities, fixture.mod().secondaryHexTerrains(),
        fixture.mod().hexSideTerrains(), fixture.moves, fixture.battle.positions, fixture.info, fixture.combat, fixture.mod()};
};

TEST(Summaries, TheWoodsHexIsNoLoadingGround)
{
    Side side;
    EXPECT_FALSE(isLoadingGround(side.fixture.battle.world->hexAt(kWoods)));
    EXPECT_TRUE(isLoadingGround(side.fixture.battle.world->hexAt(kWoods + 1)));
    EXPECT_FALSE(isLoadingGround(nullptr));
}

TEST(Summaries, AllUnitsDoneWhenNothingCanMoveOrFireOrThePointsAreSpent)
{
    Side side;
    side.mover(10, 27);
    // Starts out true, the opposite of what is expected, so the check below fails if allUnitsDone
    // leaves the flag alone.
    bool onlyOffMap = true;
    EXPECT_FALSE(side.done(onlyOffMap));
    EXPECT_FALSE(onlyOffMap);

    // Only a unit waiting off the map can still move.
    side.fixture.battle.entities.getComponent<components::PositionComponent>(10)->position = {-900.0f, -900.0f, 0.0f};
    // The position was written straight into the component, so PositionInfo has to be told that
    // what it holds is out of date before the next question.
    side.fixture.battle.positions.markDirty();
    EXPECT_FALSE(side.done(onlyOffMap));
    EXPECT_TRUE(onlyOffMap);

    // The same unit, still off the map, has now moved: nobody is left to act, and the flag drops
    // back to false although the position has not changed.
    side.fixture.battle.entities.getComponent<components::MobilityComponent>(10)->moved = components::MovedThisTurn::Normal;
    EXPECT_TRUE(side.done(onlyOffMap));
    EXPECT_FALSE(onlyOffMap);

    // The follow-up unit may still move, but with no points left the side is done.
    side.fixture.records.followUpEntity = 10;
    side.fixture.battle.entities.getSideActionPoints(kBlue)->points = 0;
    EXPECT_TRUE(side.done(onlyOffMap));
}

TEST(Summaries, ActiveUnitsAreThePhasingSidesMoversMorphersUnloadersAndPlannedUnits)
{
    Side side;
    side.mover(10, 27);
    side.mover(11, 28);
    side.fixture.battle.entities.getComponent<components::MobilityComponent>(11)->moved = components::MovedThisTurn::Normal;
    side.fixture.battle.add<components::MorphableComponent>(11); // moved: may morph only in the broad view
    side.mover(12, 29, kRed);
    side.transporter(30, 35, 31);
    // Unit 40 gets neither a mobility nor a morphable component, so its plan is the one thing that
    // can bring it into a list.
    side.fixture.unit(40, 44, kBlue);
    side.fixture.battle.add<components::PlanComponent>(40);

    // Strict keeps 10 alone. Broad adds 11, which has moved but may morph, and 30, which has cargo
    // to unload; 40 comes in only when planned units are included, and the red 12 not at all.
    EXPECT_EQ(side.active(kBlue, ActiveScope::Strict, PlannedUnits::Leave), std::set<uint32_t>{10});
    EXPECT_EQ(side.active(kBlue, ActiveScope::Broad, PlannedUnits::Leave), (std::set<uint32_t>{10, 11, 30}));
    EXPECT_EQ(side.active(kBlue, ActiveScope::Broad, PlannedUnits::Include), (std::set<uint32_t>{10, 11, 30, 40}));
    // Only the phasing side, only while nothing is under way.
    EXPECT_TRUE(side.active(kRed, ActiveScope::Broad, PlannedUnits::Include).empty());
    // One pending entity empties the list for the whole side, not just for unit 10.
    side.fixture.turn().pendingEntities.insert(10);
    EXPECT_TRUE(side.active(kBlue, ActiveScope::Broad, PlannedUnits::Include).empty());
}

// Each later battle differs from the first in one point, so the missing order can be put down to
// it: no cargo in the second slot, the woods hex, or lmou turned off.
TEST(Summaries, ATransporterUnloadsItsFirstCargoOnLoadingGroundOnly)
{
    Side side;
    side.transporter(30, 35, 31);
    EXPECT_EQ(side.unloads(30), std::vector<std::string>{"Unload 30"});

    Side ownPartsOnly;
    // Slot 0 still holds entity 77, but it is permanent and so does not count as cargo.
    ownPartsOnly.transporter(30, 35, kNoEntity);
    EXPECT_TRUE(ownPartsOnly.unloads(30).empty());

    Side inWoods;
    inWoods.transporter(30, kWoods, 31);
    EXPECT_TRUE(inWoods.unloads(30).empty());

    Side notReady;
    notReady.transporter(30, 35, 31);
    notReady.fixture.battle.entities.getComponent<components::ChildLinksComponent>(30)->lmou = false;
    EXPECT_TRUE(notReady.unloads(30).empty());
}

TEST(Summaries, NoLoadOnGroundThatIsNoLoadingGround)
{
    Side side;
    side.mover(10, kWoods);
    const uint32_t truck = 30;
    side.mover(truck, kWoods);
    side.fixture.battle.add<components::MoveComponent>(truck);
    auto& links = side.fixture.battle.add<components::ChildLinksComponent>(truck);
    // The truck is set up to take unit 10: a transporter with lmou set, linked to 10, with one
    // slot that is not permanent. What stands in the way is the ground under both.
    links.transport = true;
    links.lmou = true;
    links.linked = 10;
    links.links.resize(1);
    links.links[0].permanent = false;
    PossibleOrderList out;
    addPossibleLoads(10, side.services, out);
    EXPECT_TRUE(out.empty());
}

} // namespace
