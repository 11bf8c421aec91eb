// The deployer on the crossroads meeting engagement: reserves, areas, deployment records,
// carried-over units, reserves brought in by script and the off-map layout.
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/Deployer.h"
#include "armies/EntityGroup.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/CoreForceComponent.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "game/state/GameStateHarness.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "armies/ArmyFiles.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/Gunzip.h"
#include "support/LogCapture.h"
#include "scripting/EventManager.h"

#include <fstream>

#include "ArmyGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace {


// Starts a fresh crossroads game for each test, with no armies chosen beforehand, so that the
// tests call the deployer directly rather than through the army session. Since every test has its
// own game, one may remove a side, change the reserves percentage or leave units behind without
// touching the next.
class DeployerTest : public ::testing::Test {
protected:
    // An ASSERT cannot stand in a constructor because it returns, so a scenario that fails to
    // start is recorded as a failure and the test body still runs.
    DeployerTest() { EXPECT_TRUE(army.start()); }
    core::Game& game() { return *army.game; }
    const armies::ArmySpec& gb() { return *game().armySpecs().getSpec("napoleonic/gb"); }
    // Every group of the British spec taken (of each chain the later member: the Highlanders and the Lancers).
    armies::ArmySpecChoice everything()
    {
        // The limit of 1000 points also serves as a mark: the battle log test finds this army's
        // record by it.
        armies::ArmySpecChoice choice("all", gb(), 1000, nullptr);
        // Only groups in state 0 are toggled, so those the choice starts with are left as they
        // are. Going up in index is what leaves the later member of each chain taken.
        for (int32_t i = 0; i < gb().groupCount(); ++i)
            if (choice.stateAt(i) == 0)
                choice.toggle(i);
        return choice;
    }
    // Looks a group up by its exact name, giving the first match. ADD_FAILURE is used because a
    // method that returns a value cannot hold an ASSERT; after a failure the caller goes on with
    // -1.
    int32_t leafIndex(const char* name)
    {
        for (int32_t i = 0; i < gb().groupCount(); ++i)
            if (gb().groupAt(i)->name == name)
                return i;
        ADD_FAILURE() << "no group " << name;
        return -1;
    }
    // Deploys `choice` for side 1 and returns the units it added.
    std::vector<uint32_t> deploy(const armies::ArmySpecChoice& choice, uint32_t side = 1)
    {
        // The deployer's call is not asked for ids. The units are found by comparing the side
        // before and after, which also works when the side already has units. The order of
        // army.units() is kept, and tests that take the first unit as the general depend on that.
        const std::vector<uint32_t> before = army.units(side);
        game().deployer().deploy(choice, side);
        std::vector<uint32_t> added;
        for (const uint32_t id : army.units(side))
            if (std::find(before.begin(), before.end(), id) == before.end())
                added.push_back(id);
        return added;
    }
    // Negative for a unit that is not on the map.
    int32_t hexOf(uint32_t id) { return game().positions().getHexIndex(id); }
    // A unit of `side` off the map waiting to come in at the arrival points named `arrival`.
    uint32_t waitingUnit(uint32_t side, const char* arrival)
    {
        // Puts the unit together by hand, so that reserves can be tested without deploying an
        // army. The blueprint is the British rifles for whichever side is asked for.
        const uint32_t id = game().entities().createEntity(false);
        auto position = std::make_unique<components::PositionComponent>();
        // The same point off the map where the deployer parks the units it holds back, as
        // ReserveAndOffMapGroupsWaitOffTheMap checks.
        position->position = ax::Vec3{-2.0f, 0.0f, 0.0f};
        game().entities().addComponent(std::move(position), id);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        game().entities().addComponent(std::move(allegiance), id);
        auto record = std::make_unique<components::DeploymentComponent>();
        // The arrival points are named in `area`, whereas the tests of held-back armies read the
        // area to come in at from `alternativeArea`.
        record->area = vdl::utils::StringPool::intern(arrival);
        record->turn = armies::Deployer::kReserveTurn;
        game().entities().addComponent(std::move(record), id);
        game().entities().setBlueprint(id, game().blueprints().findBlueprint("gb-rifles"));
        return id;
    }
    // The name must be one the loaded world has, because the result is dereferenced at once. A
    // test that wants to check for a missing area calls findArea itself.
    const staticmodel::Area& area(const char* name) { return *game().session().world()->findArea(name); }
    // Null when the entity has no such component; CarriedUnitsFindTheirPlace uses this to show
    // that a unit is not part of the core force.
    template <typename T>
    T* component(uint32_t id)
    {
        return game().entities().getComponent<T>(id);
    }

    // Built before the constructor's body runs, so start() can be called on it there although it
    // is declared last.
    vdl::test::ArmyGame army;
};

// The share is read from the turn counter at each call of chooseReserves, so one choice can be
// tried at several percentages without deploying anything.
TEST_F(DeployerTest, ReservesAtNoneAndAtAll)
{
    const armies::ArmySpecChoice choice = everything();
    army.turnCounter()->reservesPercentage = 0.0f;
    EXPECT_TRUE(game().deployer().chooseReserves(choice).empty());
    // 250 shows that a share above 100 acts as 100: each group taken is in the reserves, and a
    // group not taken (state 0) never is.
    for (const float share : {100.0f, 250.0f}) {
        army.turnCounter()->reservesPercentage = share;
        const std::set<int32_t> reserves = game().deployer().chooseReserves(choice);
        for (int32_t i = 0; i < gb().groupCount(); ++i)
            EXPECT_EQ(reserves.count(i), choice.stateAt(i) != 0 ? 1u : 0u) << share << " " << gb().groupAt(i)->name;
    }
    // At a share between the ends the test does not fix which groups are drawn, only that their
    // points together stay within the share. An empty draw would pass as well.
    army.turnCounter()->reservesPercentage = 40.0f;
    const std::set<int32_t> some = game().deployer().chooseReserves(choice);
    int32_t moved = 0;
    for (const int32_t index : some)
        moved += gb().groupAt(index)->points;
    // The limit is rounded to the nearest whole point: an army of 203 points gives 81.2, so at
    // most 81 points may be held back.
    EXPECT_LE(moved, static_cast<int32_t>(std::nearbyint(choice.points() * 0.4f)));
}

TEST_F(DeployerTest, EachDeployedArmyIsRecordedInTheBattleLog)
{
    // At 0 chooseReserves draws nothing, so the reserve flags in the record are compared with the
    // choice's own state 2 alone.
    army.turnCounter()->reservesPercentage = 0.0f;
    const armies::ArmySpecChoice choice = everything();
    deploy(choice, 1);
    // The log has to be ended before it is read back, since the test unpacks its compressed file
    // and needs the whole of it to parse as one JSON array.
    ASSERT_TRUE(game().log().logEngineExit());
    rapidjson::Document records;
    records.Parse(vdl::test::gunzip(game().log().compressedPath()).c_str());
    ASSERT_TRUE(records.IsArray());
    const rapidjson::Value* force = nullptr;
    // The event type is tested first because only then can the record be expected to have "side"
    // and "force"; rapidjson's operator[] needs the member to exist. The loop does not stop at a
    // match, so the last matching record is the one used.
    for (const auto& record : records.GetArray())
        if (record.HasMember("eventType") && std::string(record["eventType"].GetString()) == "DeployForce" &&
            record["side"].GetUint() == 1 && record["force"]["maxPointsSize"].GetInt() == 1000)
            force = &record["force"];
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(std::string((*force)["spec"].GetString()), "napoleonic/gb");
    // One part per taken group, in leaf order, with its points, reserve flag and units by name.
    std::vector<int32_t> taken;
    for (int32_t i = 0; i < gb().groupCount(); ++i)
        if (choice.stateAt(i) != 0)
            taken.push_back(i);
    // Parts are matched to groups by position, so a group left out or written in another order
    // fails here and not only one with wrong contents.
    const auto& parts = (*force)["parts"];
    ASSERT_EQ(parts.Size(), taken.size());
    for (size_t p = 0; p < taken.size(); ++p) {
        const armies::ArmySpecGroup& group = *gb().groupAt(taken[p]);
        EXPECT_EQ(std::string(parts[p]["name"].GetString()), group.name);
        EXPECT_EQ(parts[p]["points"].GetInt(), group.points) << group.name;
        EXPECT_EQ(parts[p]["reserve"].GetBool(), choice.stateAt(taken[p]) == 2) << group.name;
        // A group without an entity group must still have its part, with an empty list of units.
        const int32_t entries = group.entityGroup == nullptr ? 0 : group.entityGroup->entryCount();
        ASSERT_EQ(parts[p]["units"].Size(), static_cast<rapidjson::SizeType>(entries)) << group.name;
        for (int32_t e = 0; e < entries; ++e) {
            // Each entry is an object keyed by the unit's name with its number as the value, so
            // two rifles in one entry would read {"gb-rifles": 2}.
            const auto& unit = parts[p]["units"][static_cast<rapidjson::SizeType>(e)];
            const std::string& name = group.entityGroup->entryAt(e);
            ASSERT_TRUE(unit.HasMember(name.c_str())) << group.name;
            EXPECT_EQ(unit[name.c_str()].GetInt(), group.entityGroup->countAt(e));
        }
    }
}

TEST_F(DeployerTest, EachGroupStandsInItsAreaWithItsRecord)
{
    // With no reserves drawn, a unit still waiting after the deployment is held back by its
    // group's own way of arriving, as the Lancers are.
    army.turnCounter()->reservesPercentage = 0.0f;
    const armies::ArmySpecChoice choice = everything();
    const std::vector<uint32_t> units = deploy(choice);
    ASSERT_FALSE(units.empty());
    EXPECT_TRUE(game().deployer().deployed());
    std::map<std::string, std::vector<uint32_t>> byBlueprint;
    for (const uint32_t id : units)
        byBlueprint[game().entities().getBlueprint(id)->fileRoot()->name()].push_back(id);

    // Wellington has no area of his own: his parent's "centre" for side 1; Elite quality.
    ASSERT_EQ(byBlueprint["gb-general"].size(), 1u);
    // Indexing is sound because the size was asserted just before; a missing blueprint name would
    // have given an empty list and stopped the test there.
    const uint32_t wellington = byBlueprint["gb-general"][0];
    // Area names are put together from the side and the group's area: "centre" for side 1 is
    // "deploy1-centre", and for side 5 it would be "deploy5-centre".
    EXPECT_TRUE(area("deploy1-centre").contains(hexOf(wellington)));
    EXPECT_EQ(component<components::QualityComponent>(wellington)->q, components::TroopQuality::Elite);
    const auto* record = component<components::DeploymentComponent>(wellington);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->deployed);
    EXPECT_TRUE(record->mayDeploy);
    // -1 stands for a group without an arrival roll. Random arrivals have a chance above 0, which
    // is how HeldBackUnitsComeInToTheirAreas tells them apart.
    EXPECT_EQ(record->arrivalChance, -1);
    EXPECT_STREQ(vdl::utils::StringPool::c_str(record->alternativeArea), "deploy1-centre");
    // Facing the enemy in the south.
    EXPECT_GT(component<components::FacingComponent>(wellington)->direction.y, 0.5f);

    for (const uint32_t rifle : byBlueprint["gb-rifles"])
        EXPECT_TRUE(area("deploy1-left").contains(hexOf(rifle))) << "the group's own area";
    // The Lancers arrive at random: held back with their chance.
    ASSERT_EQ(byBlueprint["gb-lancers"].size(), 2u);
    for (const uint32_t lancer : byBlueprint["gb-lancers"]) {
        const auto* held = component<components::DeploymentComponent>(lancer);
        EXPECT_EQ(held->arrivalChance, 3);
        // The largest signed 32-bit number, far beyond any turn that is played, so the unit does
        // not come in merely because its turn has come.
        EXPECT_EQ(held->turn, 2147483647u);
        EXPECT_FALSE(held->deployed);
        EXPECT_FALSE(held->mayDeploy) << "its arrival roll is still to come";
    }
    // No two units share a hex.
    std::set<int32_t> hexes;
    // Units held back are left out, as they all wait at one point off the map and have no hex of
    // their own to compare.
    for (const uint32_t id : units)
        if (component<components::DeploymentComponent>(id)->deployed) {
            EXPECT_TRUE(hexes.insert(hexOf(id)).second) << "unit " << id;
        }
}

TEST_F(DeployerTest, ReserveAndOffMapGroupsWaitOffTheMap)
{
    // At 100 every group taken goes into the reserves, so not one unit of the army may stand on
    // the map, whatever its group's own way of arriving.
    army.turnCounter()->reservesPercentage = 100.0f;
    const std::vector<uint32_t> units = deploy(everything());
    ASSERT_FALSE(units.empty());
    for (const uint32_t id : units) {
        const ax::Vec3& at = component<components::PositionComponent>(id)->position;
        EXPECT_EQ(at.x, -2.0f);
        EXPECT_EQ(at.y, 0.0f);
        const auto* record = component<components::DeploymentComponent>(id);
        EXPECT_FALSE(record->deployed);
        EXPECT_EQ(record->turn, 2147483647u);
    }
    // Wellington's group names no reserve area: he waits to come in where he would have deployed.
    // The infantry's is "reserve".
    EXPECT_STREQ(vdl::utils::StringPool::c_str(component<components::DeploymentComponent>(units.front())->alternativeArea),
        "deploy1-centre");
    // Takes the second unit as one of the infantry, which holds because the general is listed
    // first and deploy() keeps the order.
    EXPECT_STREQ(vdl::utils::StringPool::c_str(component<components::DeploymentComponent>(units[1])->alternativeArea),
        "deploy1-reserve");
}

TEST_F(DeployerTest, AMissingAreaWarnsPerUnitAndUnitsStandAtTheDefaultPoint)
{
    army.turnCounter()->reservesPercentage = 0.0f;
    // The default British army: Wellington, the 1st Brigade and the Militia, all in "centre".
    const armies::ArmySpecChoice choice("default", gb(), 100, nullptr);
    // One capture covers both deployments, so the check that side 2 gave no warning has to come
    // before side 5 is deployed.
    vdl::test::LogCapture log;
    EXPECT_FALSE(deploy(choice, 2).empty());
    EXPECT_FALSE(log.contains("No such ScriptingArea")) << "side 2 has its areas";
    const std::vector<uint32_t> lost = deploy(choice, 5);
    // One general and six line infantry, which is why the two warnings below are expected once and
    // six times. A missing area does not keep a unit from being spawned.
    ASSERT_EQ(lost.size(), 7u);
    EXPECT_EQ(log.count("warning: No such ScriptingArea: 'deploy5-centre' when deploying a 'gb-general'"), 1u);
    EXPECT_EQ(log.count("warning: No such ScriptingArea: 'deploy5-centre' when deploying a 'gb-line-infantry'"), 6u);
    const ax::Vec3& at = component<components::PositionComponent>(lost.front())->position;
    EXPECT_EQ(at.x, 2.0f);
    EXPECT_EQ(at.y, 2.0f);
}

TEST_F(DeployerTest, WithoutEnemyHexesTheOrderIsAscendingAndUnitsFaceTheOrigin)
{
    // Taking away the other side's component leaves the ranking no enemy to measure from. It has
    // to happen before both the ranking and the deployment below.
    game().entities().removeComponent(2, components::ComponentType::Side);
    const armies::Deployer::Ranking ranking = game().deployer().rankDeploymentHexes(1, {"deploy1-centre"}, 1000);
    EXPECT_TRUE(ranking.enemyHexes.empty());
    const std::set<int32_t>& hexes = area("deploy1-centre").hexes();
    // A std::set runs in ascending order, so copying the area's hexes gives the order expected
    // when there is no enemy distance to sort by.
    EXPECT_EQ(ranking.ordered, std::vector<int32_t>(hexes.begin(), hexes.end()));
    ASSERT_EQ(ranking.bands.size(), 1u);

    army.turnCounter()->reservesPercentage = 0.0f;
    const std::vector<uint32_t> units = deploy(armies::ArmySpecChoice("alone", gb(), 100, nullptr));
    ASSERT_FALSE(units.empty());
    const uint32_t id = units.front();
    const ax::Vec3& at = component<components::PositionComponent>(id)->position;
    const ax::Vec2 towards = component<components::FacingComponent>(id)->direction;
    // The facing is the unit vector from the unit to the origin. A unit at (12, 5) looks along
    // (-12, -5), which is about (-0.923, -0.385); atan2 takes both signs, so the quadrant is right
    // wherever the unit stands.
    const float angle = std::atan2(-at.y, -at.x);
    EXPECT_NEAR(towards.x, std::cos(angle), 1e-5f);
    EXPECT_NEAR(towards.y, std::sin(angle), 1e-5f);
}

TEST_F(DeployerTest, FewUnitsInABigAreaSendSomeHexesToTheBack)
{
    // The two rankings differ only in the number of units to place. For 1000 the distances rise
    // throughout; for 2 some hexes are moved back, which breaks that order, but the equal sizes
    // show that none is dropped.
    const armies::Deployer::Ranking full = game().deployer().rankDeploymentHexes(1, {"deploy1-centre"}, 1000);
    const armies::Deployer::Ranking few = game().deployer().rankDeploymentHexes(1, {"deploy1-centre"}, 2);
    ASSERT_EQ(full.ordered.size(), few.ordered.size());
    EXPECT_NE(full.ordered, few.ordered);
    EXPECT_TRUE(std::is_sorted(full.distances.begin(), full.distances.end()));
    EXPECT_FALSE(std::is_sorted(few.distances.begin(), few.distances.end()));
}

TEST_F(DeployerTest, CarriedUnitsRecoverByTheOpponentsLevel)
{
    // The table gives the hit points saved, the mode and the hit points expected. Mode 0 brings 2
    // and 3 back to 4, mode 1 gives one point back (2 becomes 3, and 4 stays 4), and mode 2 gives
    // nothing back.
    const components::Blueprint* infantry = game().blueprints().findBlueprint("gb-line-infantry");
    const struct {
        int32_t saved;
        int32_t mode;
        uint32_t returned;
    } cases[] = {{3, 0, 4}, {3, 1, 4}, {3, 2, 3}, {2, 0, 4}, {2, 1, 3}, {2, 2, 2}, {4, 1, 4}};
    for (const auto& c : cases) {
        // The units of earlier cases stay in the game, so each case checks that the side grew by
        // exactly one and then takes the last unit as the new one.
        const std::vector<uint32_t> before = army.units(1);
        game().deployer().deployCarriedUnit({infantry, c.saved, vdl::utils::StringPool::intern("picton-1")}, true, 1, c.mode);
        const std::vector<uint32_t> after = army.units(1);
        ASSERT_EQ(after.size(), before.size() + 1);
        const uint32_t id = after.back();
        EXPECT_EQ(component<components::HitPointsComponent>(id)->c, c.returned) << c.saved << " mode " << c.mode;
        // The `true` passed above makes the unit part of the core force, and its place is kept as
        // the persistent name. With `false`, as in the next test, the component is absent.
        ASSERT_NE(component<components::CoreForceComponent>(id), nullptr);
        EXPECT_STREQ(vdl::utils::StringPool::c_str(component<components::CoreForceComponent>(id)->persistentName), "picton-1");
    }
    const size_t count = army.units(1).size();
    // Each of the two calls breaks one condition only, so both the check of the hit points and
    // that of the blueprint have to work for the count to stay the same.
    game().deployer().deployCarriedUnit({infantry, 0, nullptr}, true, 1, 0);
    game().deployer().deployCarriedUnit({nullptr, 3, nullptr}, true, 1, 0);
    EXPECT_EQ(army.units(1).size(), count) << "no blueprint or no hit points: not spawned";
}

TEST_F(DeployerTest, CarriedUnitsFindTheirPlace)
{
    const components::Blueprint* rifles = game().blueprints().findBlueprint("gb-rifles");
    const staticmodel::World& world = *game().session().world();
    // Carries over one rifles unit to the named place and returns it. Mode 2 leaves the hit points
    // alone, so only the place differs between the calls.
    auto placeOf = [&](const char* place) {
        game().deployer().deployCarriedUnit({rifles, 3, place ? vdl::utils::StringPool::intern(place) : nullptr}, false, 1, 2);
        const uint32_t id = army.units(1).back();
        EXPECT_EQ(component<components::CoreForceComponent>(id), nullptr);
        return id;
    };
    const uint32_t ford = placeOf("ford");
    // The expected hex is found from a point on the map, so the test does not depend on how hexes
    // are numbered.
    EXPECT_EQ(hexOf(ford), world.hexAtPoint(ax::Vec2{4.6188f, 4.0f})->index()) << "the exact name wins over the first";
    EXPECT_EQ(component<components::FacingComponent>(ford)->direction.x, 1.0f);
    const uint32_t east = placeOf("ford-");
    EXPECT_EQ(hexOf(east), world.hexAtPoint(ax::Vec2{20.2073f, 4.0f})->index()) << "else the first item";
    // Started only now, so that the warning can come from no other place name than "nowhere".
    vdl::test::LogCapture log;
    placeOf("nowhere");
    EXPECT_TRUE(log.contains("No such deployment: 'nowhere'"));
}

TEST_F(DeployerTest, ReservesComeInAtTheirArrivalPoints)
{
    const std::vector<uint32_t> waiting = {waitingUnit(1, "north-road")};
    auto* record = component<components::DeploymentComponent>(waiting[0]);
    ASSERT_FALSE(record->deployed);
    // A candidate whose arrival point belongs to the other side cannot come in.
    const uint32_t stray = waitingUnit(1, "south-road");

    // The same call is made with 0 first, so that the arrival afterwards is known to come from the
    // count and not from the call itself.
    game().deployer().addReserves(1, 0);
    EXPECT_FALSE(record->deployed) << "a count of 0 brings nobody";
    // The count is 2 though only one unit can come in. That leaves room for the stray, so it stays
    // off the map because of its arrival point and not because the count ran out.
    game().deployer().addReserves(1, 2);
    EXPECT_TRUE(record->deployed);
    EXPECT_FALSE(component<components::DeploymentComponent>(stray)->deployed);
    const staticmodel::Hex* road = game().session().world()->hexAtPoint(ax::Vec2{12.7017f, 0.0f});
    EXPECT_EQ(hexOf(waiting[0]), road->index());
}

// What an army holds back comes in when the scenario calls its reserves: each unit in the area its
// record names, on a hex of its own, each arrival a Deployment event. A random arrival whose roll
// has not come up waits; a group that arrives from off the map comes in as a reserve on a map that
// keeps no units off it.
TEST_F(DeployerTest, HeldBackUnitsComeInToTheirAreas)
{
    const armies::ArmySpec& fr = *game().armySpecs().getSpec("napoleonic/fr");
    armies::ArmySpecChoice british("lancers", gb(), 200, nullptr);
    ASSERT_TRUE(british.toggle(leafIndex("Lancers")));
    armies::ArmySpecChoice french("guns", fr, 100, nullptr);
    for (int32_t i = 0; i < fr.groupCount(); ++i)
        if (fr.groupAt(i)->name == std::string("Horse Battery"))
            ASSERT_TRUE(french.toggle(i));
    // The percentage is read when an army is deployed, so it is set before each one: the whole
    // British army is held back, while of the French only what arrives by its own rule waits.
    army.turnCounter()->reservesPercentage = 100.0f;
    const std::vector<uint32_t> reserves = deploy(british, 1);
    army.turnCounter()->reservesPercentage = 0.0f;
    const std::vector<uint32_t> guns = deploy(french, 2);
    const auto waits = [&](uint32_t id) { return !component<components::DeploymentComponent>(id)->deployed; };
    // Seven units of the default army and two squadrons of lancers.
    ASSERT_EQ(reserves.size(), 9u) << "Wellington, the 1st Brigade, the Militia and the Lancers";
    EXPECT_TRUE(std::all_of(reserves.begin(), reserves.end(), waits));
    const auto horse = std::find_if(guns.begin(), guns.end(),
        [&](uint32_t id) { return game().entities().getBlueprint(id)->name() == "fr-horse-artillery"; });
    ASSERT_NE(horse, guns.end());
    EXPECT_TRUE(waits(*horse));
    // The one French unit waiting is the horse artillery, whose group arrives from off the map
    // even when no reserves are drawn.
    EXPECT_EQ(std::count_if(guns.begin(), guns.end(), waits), 1) << "the rest stand on the map";

    // The lancers' arrival roll has not been made yet: they come in only once it succeeds.
    for (const uint32_t id : reserves)
        if (component<components::DeploymentComponent>(id)->arrivalChance > 0)
            EXPECT_FALSE(component<components::DeploymentComponent>(id)->mayDeploy) << "cleared before any roll";
    size_t arrivals = 0;
    // Subscribed after both armies are deployed, so that only units brought in by addReserves are
    // counted. The address of the counter is the key by which the handler is removed again.
    game().events().subscribe(scripting::EventTypeId::Deployment, &arrivals, [&](uint32_t, uint32_t) { ++arrivals; });
    // A count far above the number of units waiting, so that a unit left behind is held by its own
    // record and not by the limit.
    game().deployer().addReserves(1, 1000);
    game().deployer().addReserves(2, 1000);
    std::set<int32_t> hexes;
    uint32_t lancers = 0;
    for (const uint32_t id : reserves) {
        const auto* record = component<components::DeploymentComponent>(id);
        if (record->arrivalChance > 0) {
            // Both squadrons pass here, so the variable ends up with the later one, and that one
            // alone gets its roll below.
            lancers = id;
            EXPECT_FALSE(record->deployed) << "a random arrival waits for its roll";
            continue;
        }
        ASSERT_TRUE(record->deployed) << game().entities().getBlueprint(id)->name();
        // A unit from the reserves has to come in at the area its record has named since the
        // deployment, not at the one where its group would have stood.
        EXPECT_TRUE(area(vdl::utils::StringPool::c_str(record->alternativeArea)).contains(hexOf(id)));
        EXPECT_TRUE(hexes.insert(hexOf(id)).second) << "a hex of its own";
    }
    ASSERT_NE(lancers, 0u);
    EXPECT_FALSE(waits(*horse));
    EXPECT_TRUE(area("deploy2-centre").contains(hexOf(*horse)));
    // Nine British units less the two squadrons, plus the French horse artillery, make 8 events.
    EXPECT_EQ(arrivals, reserves.size() - 2 + 1) << "every unit that came in but the two squadrons of lancers";

    // Stands in for an arrival roll that succeeded. The next call for reserves then brings the
    // squadron in, which shows that the flag, and not the chance, is what held it.
    component<components::DeploymentComponent>(lancers)->mayDeploy = true;
    game().deployer().addReserves(1, 1000);
    EXPECT_FALSE(waits(lancers));
    EXPECT_TRUE(area("deploy1-right").contains(hexOf(lancers)));
    // The handler refers to the local counter, so it is removed before the test returns.
    game().events().unsubscribe(scripting::EventTypeId::Deployment, &arrivals);
}

// The army builder shows the crossroads map by its preview: two roads crossing at the crossroads,
// each from one edge of the map to the other, woods in the west of the first rows and the east of
// the last ones (the battle draws row 0 at the bottom), fields.
TEST_F(DeployerTest, TheCrossroadsMapHasWhatItsPreviewShows)
{
    const staticmodel::World& world = *game().session().world();
    const staticmodel::Area* crossroads = world.findArea("crossroads");
    ASSERT_NE(crossroads, nullptr);
    // The hexes reached along road sides from the hexes of one edge.
    const auto alongRoads = [&](const std::function<bool(const staticmodel::Hex&)>& start) {
        // A flood fill: it starts from the edge hexes that have a road and follows roads from hex
        // to hex until no new one is found.
        std::set<int32_t> reached;
        std::vector<const staticmodel::Hex*> open;
        for (int32_t i = 0; i < world.hexCount(); ++i)
            if (start(*world.hexAt(i)) && world.hexAt(i)->hasHexSideTerrainAnySide(staticmodel::HexSideTerrainType::Road)) {
                reached.insert(i);
                open.push_back(world.hexAt(i));
            }
        while (!open.empty()) {
            const staticmodel::Hex* hex = open.back();
            open.pop_back();
            // A step needs the road on both sides of the shared edge: side 1 of a hex is side 4 of
            // its neighbour, and side 5 is side 2. The insert comes last in the condition, so a
            // hex is marked only when a road truly joins it, and it is queued just once, which
            // ends the search.
            for (int side = 0; side < 6; ++side) {
                const staticmodel::Hex* next = hex->neighbour(side);
                if (next != nullptr && hex->hasHexSideTerrain(side, staticmodel::HexSideTerrainType::Road) &&
                    next->hasHexSideTerrain((side + 3) % 6, staticmodel::HexSideTerrainType::Road) &&
                    reached.insert(next->index()).second)
                    open.push_back(next);
            }
        }
        return reached;
    };
    const int32_t lastRow = world.rows() - 1;
    const int32_t lastCol = world.cols() - 1;
    // Each entry gives the edge to start from and the edge to reach. The lambdas refer to lastRow
    // and lastCol, which live as long as the table.
    const struct {
        const char* road;
        std::function<bool(const staticmodel::Hex&)> from, to;
    } roads[] = {
        {"north to south", [](const staticmodel::Hex& h) { return h.row() == 0; },
            [&](const staticmodel::Hex& h) { return h.row() == lastRow; }},
        {"west to east", [](const staticmodel::Hex& h) { return h.col() == 0; },
            [&](const staticmodel::Hex& h) { return h.col() == lastCol; }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        // Where the roads meet, the fill may also run out along the other one. The checks
        // therefore ask only whether the far edge and the crossroads are among the hexes reached.
        const std::set<int32_t> reached = alongRoads(road.from);
        EXPECT_TRUE(std::any_of(reached.begin(), reached.end(), [&](int32_t i) { return road.to(*world.hexAt(i)); }))
            << "the road crosses the map";
        EXPECT_TRUE(std::any_of(reached.begin(), reached.end(), [&](int32_t i) { return crossroads->contains(i); }))
            << "the road passes the crossroads";
    }
    // Woods in the two quarters where the preview draws them, and fields.
    const auto count = [&](auto&& wanted) {
        int found = 0;
        for (int32_t i = 0; i < world.hexCount(); ++i)
            found += wanted(*world.hexAt(i)) ? 1 : 0;
        return found;
    };
    const auto woods = [](const staticmodel::Hex& h) {
        using T = staticmodel::SecondaryHexTerrainType;
        return h.secondaryType() == T::LightWoods || h.secondaryType() == T::MediumWoods || h.secondaryType() == T::DenseWoods;
    };
    // On this map of 24 columns and 16 rows the quarter is rows 0 to 7 and columns 0 to 11, and it
    // needs at least 7 hexes of woods.
    EXPECT_GT(count([&](const staticmodel::Hex& h) { return woods(h) && h.row() < world.rows() / 2 && h.col() < world.cols() / 2; }), 6);
    EXPECT_GT(count([&](const staticmodel::Hex& h) { return woods(h) && h.row() >= world.rows() / 2 && h.col() >= world.cols() / 2; }), 6);
    // The eastern half of the first rows must have no woods at all; the remaining quarter is left
    // unchecked.
    EXPECT_EQ(count([&](const staticmodel::Hex& h) { return woods(h) && h.row() < world.rows() / 2 && h.col() >= world.cols() / 2; }), 0);
    EXPECT_GT(count([](const staticmodel::Hex& h) { return h.secondaryType() == staticmodel::SecondaryHexTerrainType::Fields; }), 20);
}

TEST_F(DeployerTest, TheScriptCommandReachesTheDeployer)
{
    // "south-road" serves side 2, while a unit of side 1 waiting there could not come in.
    const std::vector<uint32_t> waiting = {waitingUnit(2, "south-road")};
    vdl::test::LogCapture log;
    std::string error;
    ASSERT_TRUE(game().commands().runText("addReserves(2, 1);", error)) << error;
    // Tells a command that found the deployer from one that ran without an error but had nothing
    // to call.
    EXPECT_FALSE(log.contains("no deployer"));
    EXPECT_TRUE(component<components::DeploymentComponent>(waiting[0])->deployed);
}

TEST_F(DeployerTest, LinkedChildrenKeepTheirOffset)
{
    auto make = [&](ax::Vec3 at) {
        const uint32_t id = game().entities().createEntity(false);
        auto position = std::make_unique<components::PositionComponent>();
        position->position = at;
        game().entities().addComponent(std::move(position), id);
        return id;
    };
    const uint32_t parent = make({1.0f, 1.0f, 0.0f});
    const uint32_t onParent = make({1.0f, 1.0f, 0.0f});
    const uint32_t beside = make({2.0f, 1.5f, 0.0f});
    auto links = std::make_unique<components::ChildLinksComponent>();
    // The middle one of the three links is left unset, so the move also has to cope with a link
    // that names no child.
    links->links.resize(3);
    links->links[0].entity = onParent;
    links->links[2].entity = beside;
    game().entities().addComponent(std::move(links), parent);
    // The children move by the difference between the two places, (3, 4, 0): the one at (2, 1.5)
    // goes to (5, 5.5), and the one on the parent lands on its new place.
    game().deployer().moveLinkedChildren(parent, {1.0f, 1.0f, 0.0f}, {4.0f, 5.0f, 0.0f});
    EXPECT_EQ(component<components::PositionComponent>(onParent)->position, (ax::Vec3{4.0f, 5.0f, 0.0f}));
    EXPECT_EQ(component<components::PositionComponent>(beside)->position, (ax::Vec3{5.0f, 5.5f, 0.0f}));
}

TEST_F(DeployerTest, PreplannedTurnsTakeTheirSidesLayoutHexOnceArmiesAreDeployed)
{
    game().entities().getComponent<components::SideComponent>(1)->homeEdge = components::HomeEdge::North;
    game().entities().getComponent<components::SideComponent>(2)->homeEdge = components::HomeEdge::South;
    const auto hexes = game().deployer().offMapLayoutHexes();
    ASSERT_EQ(hexes.size(), 2u);
    // 24 x 16: column 12, North row 4, South row 12.
    EXPECT_EQ(hexes.at(1), 4 * 24 + 12);
    // A hex index is row times columns plus column, so the South hex is 12 * 24 + 12 = 300 and the
    // North one 108.
    EXPECT_EQ(hexes.at(2), 12 * 24 + 12);

    const uint32_t planner = game().entities().createEntity(false);
    auto allegiance = std::make_unique<components::AllegianceComponent>();
    allegiance->side = 2;
    game().entities().addComponent(std::move(allegiance), planner);
    auto plan = std::make_unique<components::PlanComponent>();
    plan->planned = {{3, 7}, {5, 9}};
    // The entity store takes ownership of the plan in the next line, so the pointer is taken first
    // in order to look at the plan after each event.
    components::PlanComponent* planned = plan.get();
    game().entities().addComponent(std::move(plan), planner);
    // Makes sure the first event finds no army deployed, the case in which the plans must stay as
    // they are.
    game().deployer().clearDeployed();
    game().events().fire(scripting::EventData(scripting::EventTypeId::OffMapLayout));
    EXPECT_EQ(planned->planned, (std::vector<components::PlannedHex>{{3, 7}, {5, 9}})) << "nothing deployed: unchanged";
    army.turnCounter()->reservesPercentage = 0.0f;
    // The army is deployed for side 1 while the plan belongs to side 2: one deployed army is
    // enough for every side's plans to be laid out.
    deploy(armies::ArmySpecChoice("default", gb(), 100, nullptr));
    game().events().fire(scripting::EventData(scripting::EventTypeId::OffMapLayout));
    // Only the hex of each planned entry is replaced, here by 300; the turns 3 and 5 stay.
    EXPECT_EQ(planned->planned, (std::vector<components::PlannedHex>{{3, 12 * 24 + 12}, {5, 12 * 24 + 12}}));
}

// Builds a deployer by hand around a loaded state instead of using the fixture, because the
// rounding shows only on a map whose row count does not divide by 4.
TEST(DeployerLayout, NorthAndSouthHexesOnTwentyByThirty)
{
    vdl::test::TempFolder settings;
    vdl::test::TempFolder scenario;
    vdl::test::GameStateHarness harness(settings.path());
    std::ofstream(scenario.file("world.json")) << vdl::test::worldText(20, 30);
    // Side 3 is given no home edge, to cover that case too. Only the path of state.json is given,
    // in the folder that holds world.json; the test writes no such file.
    const std::string document = "{\"originalstate\":\"" + scenario.file("state.json") + "\",\"world\":\"world.json\","
        "\"entities\":[1,{\"Side\":{\"code\":\"gb\",\"al\":\"A\",\"h\":\"North\"}},2,{\"Side\":{\"code\":\"fr\",\"al\":\"B\",\"h\":\"South\"}},"
        "3,{\"Side\":{\"code\":\"pr\",\"al\":\"C\"}}," + vdl::test::kRequiredEntities + "]}";
    ASSERT_TRUE(harness.loadText(document)) << harness.lastError;
    armies::ArmyRandom random(1);
    armies::Deployer deployer(armies::Deployer::Deps{harness.entities, harness.spawner, harness.players, harness.blueprints,
        harness.positions, nullptr, harness.die, random, harness.mod, nullptr, harness.events});
    // No session does this here, so the world has to be handed over before the layout is asked
    // for.
    deployer.setWorld(harness.builder.world());
    const auto hexes = deployer.offMapLayoutHexes();
    EXPECT_EQ(hexes.at(1), 8 * 20 + 10) << "7.5 rounds to 8";
    // Halves go to the even row, so 7.5 goes up but 22.5 goes down. The hexes are 170 and 450, and
    // the two rows do not lie at equal distances from the middle.
    EXPECT_EQ(hexes.at(2), 22 * 20 + 10) << "22.5 rounds to 22";
    // A side without a home edge gets the middle row, 15 of 30, which gives hex 310.
    EXPECT_EQ(hexes.at(3), 15 * 20 + 10);
}

} // namespace
