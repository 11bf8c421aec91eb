// The path-move action seen from outside: how it steers a fleeing unit, when it counts the end
// as reached, and what it does with the events of others (shots that use up a watcher's chance
// to fire on the move, a failed leadership test that cuts the move short).
#include "game/behaviours/ActionFixture.h"

#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/MoveComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/ParentLinkComponent.h"
#include "scripting/EventData.h"
#include "staticmodel/WeaponSpec.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace behaviours {
namespace path_move_events_test {

using scripting::EventData;
using scripting::EventTypeId;
using vdl::test::ActionBattle;
using vdl::test::kBlue;
using vdl::test::kRed;

// Drives PathMoveAction directly, without running a whole battle. A test writes the state of a
// move by hand into the node's data (route, track, watchers, last hex), calls tick() or onEvent()
// once or twice, and reads the results from that data, the queued requests and the fired events.
// Walker supplies the moving unit for nearly every test. Setting currentHex to another hex than
// the one the unit stands on makes the next tick treat it as having just entered, which is how the
// tests for mines, overwatch, capture and areas begin.
TEST(PathMoveEventsTest, AShotTakesItsOuterUnitOffTheWatchers)
{
    constexpr state::EntityID kMover = 1, kHolder = 20, kShooter = 21;
    struct Case {
        const char* why;
        bool linked;
        bool inner; // a permanent part of the holder rather than a unit carried by it
        std::set<uint32_t> watchersLeft;
    };
    // The shot counts for the shooter's outer unit: the holder if the shooter is a permanent part
    // of it, otherwise the shooter itself. Both are on the list at first, so each case also shows
    // who must stay on it.
    const Case cases[] = {
        {"a unit on its own fired", false, false, {kHolder}},
        {"a figure of the watching unit fired: the unit has used its chance", true, true, {kShooter}},
        {"a unit carried aboard fired, not its carrier", true, false, {kHolder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        battle.placeAt(kMover, 41);
        battle.placeAt(kHolder, 45);
        battle.placeAt(kShooter, 45);
        // The link is made in both directions, from the holder's slot and from the shooter's
        // parent link. Whether the slot is permanent is what separates the last two cases.
        if (c.linked) {
            components::ChildLink link;
            link.entity = kShooter;
            link.permanent = c.inner;
            battle.add<components::ChildLinksComponent>(kHolder).links.push_back(link);
            battle.add<components::ParentLinkComponent>(kShooter).parent = kHolder;
        }
        auto& tree = battle.give(kMover, nullptr);
        auto& data = dataByType<PathMoveActionData>(tree, NodeType::PathMove);
        data.watchers = {{kHolder, 3}, {kShooter, 3}};
        const PathMoveAction move(0, battle.services(), false);
        // The shooter comes first in the event and its target second.
        move.onEvent(EventData::make(EventTypeId::Fire, kShooter, kMover, uint32_t{0}, std::string("musket")), tree,
            battle.context, kMover);
        std::set<uint32_t> left;
        for (const auto& [watcher, range] : data.watchers)
            left.insert(watcher);
        EXPECT_EQ(left, c.watchersLeft);
    }
}

// A walking unit on hex 41 facing east, with a PathMove node and its data.
struct Walker {
    static constexpr state::EntityID kUnit = 1;
    explicit Walker(ActionBattle& battle, bool minesweeper = false)
        : battle(battle)
        , node(0, battle.services(), minesweeper)
    {
        // Side 1 and hex 41 are what the tests rely on when they place others and compare sides.
        battle.unitAt(kUnit, 41, 1);
        battle.add<components::FacingComponent>(kUnit).direction = {1.0f, 0.0f};
        auto& move = battle.add<components::MoveComponent>(kUnit);
        move.maxSpeed = 1.0f;
        // The same 4 appears in the braking speed that the arrival test expects.
        move.maxAcceleration = 4.0f;
        tree = &battle.give(kUnit, nullptr);
        data = &dataByType<PathMoveActionData>(*tree, NodeType::PathMove);
    }
    ax::Vec2 at() const { return {battle.where(kUnit).x, battle.where(kUnit).y}; }
    NodeResult tick() { return node.tick(*tree, battle.context, kUnit, ActionBattle::kStep); }

    ActionBattle& battle;
    // The node is const and keeps nothing of the move. What lasts from tick to tick is in the
    // tree's data, so tests can set it or read it between calls.
    const PathMoveAction node;
    components::BehaviourTreeComponent* tree = nullptr;
    PathMoveActionData* data = nullptr;
};

TEST(PathMoveEventsTest, AFleeingUnitTurnsFasterFromAFastEnemy)
{
    constexpr state::EntityID kThreat = 30;
    struct Case {
        const char* why;
        int32_t threat;
        bool threatMoves;
        float threatSpeed;
        float turnRate;
    };
    // A threat of -1 means the unit is not fleeing. The limit of 0.62 is exclusive: 0.63 gives a
    // turn rate of 16, while exactly 0.62 gives 2. A threat without a MoveComponent counts as
    // slow.
    const Case cases[] = {
        {"not fleeing", -1, false, 0.0f, 1.0f},
        {"from a fast enemy", kThreat, true, 0.63f, 16.0f},
        {"from an enemy no faster than 0.62", kThreat, true, 0.62f, 2.0f},
        {"from an enemy that cannot move", kThreat, false, 0.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        Walker walker(battle);
        // The enemy stands there in every case, also when the unit is not fleeing, so its mere
        // presence does not change the turn rate.
        battle.placeAt(kThreat, 45);
        if (c.threatMoves)
            battle.add<components::MoveComponent>(kThreat).maxSpeed = c.threatSpeed;
        // The track runs east, the way the unit already faces; a facing request is still queued,
        // and its turn rate is what the test reads.
        walker.data->track = PathTrack::line(walker.at(), walker.at() + ax::Vec2{3.0f, 0.0f});
        walker.data->trackEnd = walker.data->track->endPoint();
        walker.data->threatEntity = c.threat;
        EXPECT_EQ(walker.tick(), NodeResult::Running);
        ASSERT_EQ(battle.requests.facingRequests.count, 1u);
        EXPECT_EQ(battle.requests.facingRequests[0].turnRate, c.turnRate);
        ASSERT_EQ(battle.requests.moveRequests.count, 1u);
        EXPECT_GT(battle.requests.moveRequests[0].speed, 0.0f);
    }
}

TEST(PathMoveEventsTest, TheEndIsReachedCloseToItOrOnPassingIt)
{
    struct Case {
        const char* why;
        float shortOfEnd; // how far short of the end the unit stands
        float closestSeen;
        bool arrived;
        bool stopAtEnd; // the steering asks to stop on the end point
    };
    // FLT_MAX means no distance has been seen yet. At 0.15 the unit is still on its way if it was
    // never closer, but has arrived if it was 0.12 away before, since it is then moving off again.
    // At 0.25 having been closer no longer helps.
    const Case cases[] = {
        {"within 0.1", 0.09f, FLT_MAX, true, false},
        {"still closing in at 0.15", 0.15f, FLT_MAX, false, true},
        {"0.15 away after being 0.12 away: passing", 0.15f, 0.12f, true, false},
        {"0.25 away after being closer: too far to count", 0.25f, 0.12f, false, true},
        {"near the end but not at it", 0.7f, FLT_MAX, false, true},
        {"far from the end", 1.5f, FLT_MAX, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        Walker walker(battle);
        const ax::Vec2 end = walker.at() + ax::Vec2{c.shortOfEnd, 0.0f};
        // The track is 2 long and ends at the given distance ahead of the unit. At 1.5 short of
        // the end, for example, the unit stands 0.5 along it.
        walker.data->track = PathTrack::line(end - ax::Vec2{2.0f, 0.0f}, end);
        walker.data->trackEnd = end;
        walker.data->closestDistance = c.closestSeen;
        // At rest: an arrival completes the node in the same tick.
        EXPECT_EQ(walker.tick(), c.arrived ? NodeResult::Succeeded : NodeResult::Running);
        EXPECT_EQ(walker.data->arrived, c.arrived);
        EXPECT_EQ(walker.data->track == nullptr, c.arrived);
        if (c.arrived)
            continue;
        ASSERT_EQ(battle.requests.moveRequests.count, 1u);
        const MoveRequest& request = battle.requests.moveRequests[0];
        EXPECT_EQ(request.stopAtEnd, c.stopAtEnd ? 1 : 0);
        // The end point is filled in only along with the flag; otherwise it stays 0.
        EXPECT_EQ(request.endX, c.stopAtEnd ? end.x : 0.0f);
        // So that it can stop 0.05 short of the end at its deceleration.
        EXPECT_FLOAT_EQ(request.speed, std::sqrt((c.shortOfEnd - 0.05f) * 2.0f * 4.0f));
    }
}

TEST(PathMoveEventsTest, AFailedLeadershipTestTurnsBackToTheFirstFreeHex)
{
    constexpr state::EntityID kBlocker = 40;
    struct Case {
        const char* why;
        bool leader;
        uint32_t hitPoints;
        std::vector<int32_t> route;
    };
    // The unit was going 41, 42, 43, 44; someone stands on 43.
    const Case cases[] = {
        {"a living unit holds 43", false, 4, {44, 43, 42}},
        {"only a leader on 43", true, 4, {44, 43}},
        {"only the dead on 43", false, 0, {44, 43}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        Walker walker(battle);
        battle.unitAt(kBlocker, 43, 2);
        battle.add<components::HitPointsComponent>(kBlocker).c = c.hitPoints;
        battle.add<components::QualityComponent>(kBlocker).l = c.leader;
        battle.positions.markDirty();
        walker.data->route = std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{41, 42, 43, 44});
        // Equals the id the walker's node was built with. A move whose data names another node is
        // left alone, as the next test shows.
        walker.data->nodeId = 0;
        // This and the two settings below are leftovers of the old move, set so that the test can
        // see them reset when the unit turns back.
        walker.data->arrived = true;
        walker.data->overAllowance = true;
        walker.data->watchers = {{50, 3}};
        // The last value is the outcome: 1 is a failed test, 0 a passed one.
        walker.node.onEvent(EventData::make(EventTypeId::LeadershipTest, Walker::kUnit, int32_t{1}, int32_t{1}),
            *walker.tree, battle.context, Walker::kUnit);
        ASSERT_NE(walker.data->route, nullptr);
        EXPECT_EQ(*walker.data->route, c.route);
        ASSERT_NE(walker.data->track, nullptr);
        EXPECT_EQ(walker.data->trackEnd, battle.centre(c.route.back()));
        EXPECT_FALSE(walker.data->arrived);
        EXPECT_FALSE(walker.data->overAllowance);
        EXPECT_TRUE(walker.data->watchers.empty());
    }
}

// An event the node only looks at leaves a sleeping tree asleep; one it acts on wakes it.
TEST(PathMoveEventsTest, OnlyAnEventThatChangesTheMoveWakesASleepingTree)
{
    struct Case {
        const char* why;
        EventData event;
        uint32_t ownNode; // the node id the move's data names
        bool wakes;
    };
    // For the leadership test to matter, three things must hold: it is this unit's own, it failed,
    // and the move belongs to this node. Each of the last three cases breaks one of them.
    const Case cases[] = {
        {"a watcher fired", EventData::make(EventTypeId::Fire, uint32_t{50}, uint32_t{7}, uint32_t{0}, std::string("musket")), 0, true},
        {"a unit that is no watcher fired", EventData::make(EventTypeId::Fire, uint32_t{51}, uint32_t{7}, uint32_t{0}, std::string("musket")),
            0, false},
        {"its leadership test failed", EventData::make(EventTypeId::LeadershipTest, Walker::kUnit, int32_t{1}, int32_t{1}), 0, true},
        {"its leadership test failed, the move another node's",
            EventData::make(EventTypeId::LeadershipTest, Walker::kUnit, int32_t{1}, int32_t{1}), 9, false},
        {"its leadership test passed", EventData::make(EventTypeId::LeadershipTest, Walker::kUnit, int32_t{1}, int32_t{0}), 0, false},
        {"another unit's leadership test failed", EventData::make(EventTypeId::LeadershipTest, uint32_t{2}, int32_t{1}, int32_t{1}), 0,
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        Walker walker(battle);
        walker.data->route = std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{41, 42});
        walker.data->nodeId = static_cast<int32_t>(c.ownNode);
        walker.data->watchers = {{50, 3}};
        walker.tree->asleep = true;
        walker.node.onEvent(c.event, *walker.tree, battle.context, Walker::kUnit);
        EXPECT_EQ(!walker.tree->asleep, c.wakes);
        // One flag serves both checks. The shot takes the single watcher off the list and the
        // failed test clears the list, while an ignored event leaves it as it was.
        EXPECT_EQ(walker.data->watchers.empty(), c.wakes);
    }
}

TEST(PathMoveEventsTest, EnteringAMinefieldSetsItOffOnceAndASweeperClearsItNextTick)
{
    constexpr state::EntityID kMines = 60;
    for (const bool minesweeper : {false, true}) {
        SCOPED_TRACE(minesweeper ? "a minesweeper" : "an ordinary unit");
        ActionBattle battle;
        Walker walker(battle, minesweeper);
        staticmodel::WeaponSpec mines;
        mines.name = "mines";
        mines.minefield = true;
        battle.placeAt(kMines, 41);
        battle.add<components::CloseWeaponComponent>(kMines).weapon = &mines;
        walker.data->currentHex = 42; // it has just come over from 42

        // This tick handles the entry: it reports the change from 42 to 41 and queues the mines'
        // attack, with the mines as attacker.
        walker.tick();
        ASSERT_EQ(battle.firedOf(EventTypeId::ChangeHexes).size(), 1u);
        EXPECT_EQ(battle.firedOf(EventTypeId::ChangeHexes)[0].signedAt(1), 42);
        EXPECT_EQ(battle.firedOf(EventTypeId::ChangeHexes)[0].signedAt(2), 41);
        ASSERT_EQ(battle.requests.closeAttackRequests.count, 1u);
        EXPECT_EQ(battle.requests.closeAttackRequests[0].attacker, kMines);
        EXPECT_EQ(battle.requests.closeAttackRequests[0].defender, Walker::kUnit);
        EXPECT_NE(battle.entities.getComponent<components::CloseWeaponComponent>(kMines), nullptr)
            << "the attack is queued before anything is cleared";

        // Nothing here carries out the queue, so it is emptied by hand; otherwise the count below
        // would still show the first attack.
        battle.requests.closeAttackRequests.clear();
        walker.tick();
        EXPECT_EQ(battle.requests.closeAttackRequests.count, 0u) << "staying in the hex sets nothing off";
        // Clearing takes the weapon component away, and for an ordinary unit it stays. The sweeper
        // has already set the mines off by then, so sweeping does not spare it the attack.
        EXPECT_EQ(battle.entities.getComponent<components::CloseWeaponComponent>(kMines) == nullptr, minesweeper);
    }
}

TEST(PathMoveEventsTest, EnteringAHexInViewAndInRangeOfAWatcherChecksOverwatch)
{
    // A side is itself an entity, and its number is the entity's id: the SideComponent below is
    // added to entity 2.
    constexpr state::EntityID kWatcher = 30, kWatcherSide = 2;
    struct Case {
        const char* why;
        bool onMap;
        bool allegiance;
        bool inView;
        int rangeBeyondDistance; // the watcher's range less its distance to the hex entered
        bool checked;
    };
    // The range is inclusive. A watcher whose range equals the distance is checked, and one hex
    // less is not. The last three cases have range to spare, so view, position or side alone rules
    // the watcher out.
    const Case cases[] = {
        {"in view and just in range", true, true, true, 0, true},
        {"one hex out of range", true, true, true, -1, false},
        {"out of view of the watcher's side", true, true, false, 2, false},
        {"the watcher is off the map", false, true, true, 2, false},
        {"the watcher belongs to no side", true, false, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        Walker walker(battle);
        const staticmodel::Hex* entered = battle.world->hexAt(41);
        battle.placeAt(kWatcher, 45);
        // Measured before the watcher may be moved off the map, so the ranges in the table stay
        // relative to hex 45.
        const int distance = battle.world->hexAt(45)->distanceTo(*entered);
        if (!c.onMap)
            battle.entities.getComponent<components::PositionComponent>(kWatcher)->position.x = -50.0f;
        if (c.allegiance)
            battle.add<components::AllegianceComponent>(kWatcher).side = kWatcherSide;
        auto& side = battle.add<components::SideComponent>(kWatcherSide);
        // One flag for each hex, indexed by hex number. Hex 41 is the one that can be seen, so
        // looking up the hex left behind would find nothing.
        side.hexVisibility.assign(static_cast<size_t>(battle.world->hexCount()), false);
        side.hexVisibility[41] = c.inView;
        walker.data->watchers = {{kWatcher, distance + c.rangeBeyondDistance}};
        walker.data->currentHex = 42;
        walker.tick();
        const auto checks = battle.firedOf(EventTypeId::CheckOverwatch);
        ASSERT_EQ(checks.size(), c.checked ? 1u : 0u);
        if (c.checked) {
            EXPECT_EQ(checks[0].unsignedAt(0), Walker::kUnit);
            EXPECT_EQ(checks[0].unsignedAt(1), kWatcher);
        }
    }
}

// The sample mod's text with its "actionPoints" setting as given.
std::string sampleModWithActionPoints(bool actionPoints)
{
    // Without the variable the path is relative to the working directory. If the file cannot be
    // read the text comes back empty.
    const char* root = std::getenv("VANDREL_RESOURCE_DIR");
    std::ifstream file(std::string(root != nullptr ? root : "") + "data/mod.json");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string setting = "\"actionPoints\": true";
    // The setting must match to the letter, spacing included. If it is not found the text is
    // returned unchanged, and the caller's check of usesActionPoints() catches that.
    const size_t at = text.find(setting);
    if (at != std::string::npos && !actionPoints)
        text.replace(at, setting.size(), "\"actionPoints\": false");
    return text;
}

TEST(PathMoveEventsTest, AnEnemyLeaderAloneInTheEnteredHexIsCaptured)
{
    // The walker (blue) enters hex 41, where these stand.
    struct Occupant {
        state::EntityID id;
        uint32_t side;
        bool leader;
        bool moralePoints = true; // only units with morale points (and a tree) are looked at
    };
    constexpr uint32_t kThirdSide = 4;
    constexpr state::EntityID kCarried = 35; // a unit travelling with leader 30
    struct Case {
        const char* why;
        bool actionPoints;
        std::vector<Occupant> occupants;
        std::set<state::EntityID> captured;
    };
    // A leader is taken if no other unit that is looked at, of a side other than the walker's,
    // stands with it. Another enemy leader does not protect it: with 30 and 31 both leaders, 31 is
    // found last and taken, and 30 stays with the unit it carries.
    const Case cases[] = {
        {"a lone enemy leader, with the unit it carries", true, {{30, kRed, true}}, {30, kCarried}},
        {"the same where action points are not used", false, {{30, kRed, true}}, {}},
        {"an enemy unit stands by", true, {{30, kRed, true}, {31, kRed, false}}, {}},
        {"a unit of a third side stands by", true, {{30, kRed, true}, {31, kThirdSide, false}}, {}},
        {"only a unit of the walker's side stands by", true, {{30, kRed, true}, {31, kBlue, false}}, {30, kCarried}},
        {"the enemy there has no morale points", true, {{30, kRed, true}, {31, kRed, false, false}},
            {30, kCarried}},
        {"a leader without morale points", true, {{30, kRed, true, false}}, {}},
        {"a leader of the walker's own side", true, {{30, kBlue, true}}, {}},
        {"two enemy leaders: the last found (ids ascending) is taken", true, {{30, kRed, true}, {31, kRed, true}},
            {31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        vdl::test::ModText text(sampleModWithActionPoints(c.actionPoints));
        vdl::test::ModFixture rules(text.path());
        ASSERT_EQ(rules.mod.usesActionPoints(), c.actionPoints);
        // The changed mod is put in place before the walker is built, because its node takes the
        // battle's services at construction.
        battle.nodeServices.use(rules.mod);
        Walker walker(battle);
        for (const Occupant& o : c.occupants) {
            battle.unitAt(o.id, 41, o.side);
            battle.add<components::QualityComponent>(o.id).l = o.leader;
            if (o.moralePoints)
                battle.add<components::MoralePointsComponent>(o.id).c = 5;
            battle.give(o.id, nullptr);
        }
        // The passenger takes the side of its carrier. It is expected among the captured wherever
        // 30 is, though the capture itself looks only at 30.
        if (battle.entities.exists(30)) {
            // Carried aboard: no tree of its own, so never looked at, but it goes with its carrier.
            battle.unitAt(kCarried, 41, battle.entities.getComponent<components::AllegianceComponent>(30)->side);
            components::ChildLink link;
            link.entity = kCarried;
            link.permanent = false;
            battle.add<components::ChildLinksComponent>(30).links.push_back(link);
            battle.add<components::ParentLinkComponent>(kCarried).parent = 30;
        }
        battle.positions.markDirty();
        walker.data->currentHex = 42;
        walker.tick();
        std::set<state::EntityID> gone;
        // Destroyed units are gathered as a set, so the order in which leader and passenger go
        // does not matter.
        for (const auto& event : battle.firedOf(EventTypeId::EntityDestroyed)) {
            gone.insert(event.unsignedAt(0));
            EXPECT_EQ(event.unsignedAt(1), Walker::kUnit) << "destroyed by its captor";
        }
        EXPECT_EQ(gone, c.captured);
        for (state::EntityID id : c.captured)
            EXPECT_FALSE(battle.entities.exists(id)) << id;
        EXPECT_TRUE(battle.entities.exists(Walker::kUnit));
    }
}

// The rules map's world with more areas listed after its own ("village" holds hex 44).
std::string rulesMapWithAreas(const std::string& areas)
{
    std::string text = vdl::test::testDataText("rules-map/world.json");
    const std::string village = "\"village\":[44]";
    // The new entries are put in after the village with a comma, so "zulu":[41] gives
    // "village":[44],"zulu":[41]. If the village text is not found, the map comes back without
    // them.
    const size_t at = text.find(village);
    if (at != std::string::npos)
        text.insert(at + village.size(), "," + areas);
    return text;
}

// Hex 41, where the walker stands, lies in four areas; "ford" also holds hex 42 and "alpha" hex 40.
const char* const kAreasOfHex41 = R"("zulu":[41],"ford":[41,42],"alpha":[40,41],"mike":[41,50])";

TEST(PathMoveEventsTest, EnteringAHexAnnouncesTheAreasNewToTheUnitInTheWorldFilesOrder)
{
    struct Case {
        const char* why;
        int32_t from; // the hex the walker stood on before; -1 for none
        bool allegiance;
        std::vector<std::string> announced;
    };
    // An area is announced if it holds the new hex and not the old one: coming from 42 the unit is
    // already in the ford, so three of the four remain. The expected order is that of the file,
    // which is not alphabetical, so a sorted list would fail.
    const Case cases[] = {
        {"from a hex of no area", 31, true, {"zulu", "ford", "alpha", "mike"}},
        {"from a hex of the ford", 42, true, {"zulu", "alpha", "mike"}},
        {"from a hex of mike", 50, true, {"zulu", "ford", "alpha"}},
        {"from no hex: put on the map", -1, true, {}},
        {"a unit of no side", 31, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle(rulesMapWithAreas(kAreasOfHex41));
        // Stops the test if the extra areas did not get into the map. Otherwise the cases that
        // expect no announcement would pass for the wrong reason.
        ASSERT_NE(battle.world->findArea("mike"), nullptr);
        Walker walker(battle);
        if (!c.allegiance)
            battle.entities.removeComponent(Walker::kUnit, components::ComponentType::Allegiance);
        walker.data->currentHex = c.from;
        // The walker has no track, yet the tick does not end the move: the entry is handled and
        // the node goes on running.
        EXPECT_EQ(walker.tick(), NodeResult::Running);
        std::vector<std::string> announced;
        for (const auto& event : battle.firedOf(EventTypeId::UnitEnteredArea)) {
            EXPECT_EQ(event.unsignedAt(0), Walker::kUnit);
            EXPECT_EQ(event.unsignedAt(1), kBlue);
            announced.push_back(event.text());
        }
        EXPECT_EQ(announced, c.announced);
    }
}

// A script may take the unit away when it enters an area (here its tree goes): the move stops
// there, announcing no further area and setting off nothing in the hex.
TEST(PathMoveEventsTest, AUnitTakenAwayOnEnteringAnAreaGoesNoFurther)
{
    constexpr state::EntityID kMines = 60;
    ActionBattle battle(rulesMapWithAreas(kAreasOfHex41));
    Walker walker(battle);
    staticmodel::WeaponSpec mines;
    mines.name = "mines";
    mines.minefield = true;
    battle.placeAt(kMines, 41);
    battle.add<components::CloseWeaponComponent>(kMines).weapon = &mines;
    // The listener runs while the tick is still announcing, so the tree disappears in the middle
    // of the move and not between two ticks.
    battle.events.addGlobalListener([&battle](const EventData& event) {
        if (event.id() == EventTypeId::UnitEnteredArea)
            battle.entities.removeComponent(event.unsignedAt(0), components::ComponentType::BehaviourTree);
    });
    // Coming from 31 the unit would normally have four areas announced, as in the test before, so
    // stopping after one shows.
    walker.data->currentHex = 31;
    // The tick ends as succeeded, not running. The walker's tree and data pointers led into the
    // component that was removed, so they must not be used from here on.
    EXPECT_EQ(walker.tick(), NodeResult::Succeeded);
    const auto announced = battle.firedOf(EventTypeId::UnitEnteredArea);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].text(), "zulu");
    // The same mines do attack in the minefield test. Areas are announced before the hex is
    // searched for mines, so a unit taken away in between sets nothing off.
    EXPECT_EQ(battle.requests.closeAttackRequests.count, 0u);
}

} // namespace path_move_events_test
} // namespace behaviours
