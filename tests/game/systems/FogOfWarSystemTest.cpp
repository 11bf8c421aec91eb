/*
 * Checks which hexes each side sees. Observers are put on a map, the fog is rebuilt by a reset or
 * extended by a single reveal, and the outcome is read from the hexVisibility flags of the sides
 * and from the recorded events. Lines of sight come from a callback, which the fixture replaces by
 * one switch so that ranges can be checked alone. The last cases check the edge mask of hill
 * outlines and compare the fog under the real sight rule with the answer of a SightQuery.
 */
#include "game/systems/SystemsFixture.h"

#include "game/logic/RulesFixture.h"

#include "components/HitPointsComponent.h"
#include "components/VisionComponent.h"
#include "gamerules/SightQuery.h"
#include "systems/FogOfWarSystem.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace fog_of_war_system_test {

using scripting::EventData;
using scripting::EventTypeId;

using vdl::test::kBlue;
using vdl::test::kRed;
constexpr int kCols = 12;
// Hex 65, five rows and five columns in, so that a radius of 3 stays clear of the map edge. Hex
// counts are then the full 1 + 3r(r + 1): 7 for r = 1 and 19 for r = 2.
constexpr int kCentre = 5 * kCols + 5;

class FogOfWarTest : public ::testing::Test {
protected:
    explicit FogOfWarTest(const std::string& extra = "") : battle(kCols, kCols, {}, extra) {}

    void SetUp() override
    {
        battle.side(kBlue);
        battle.side(kRed);
        battle.turnCounter().stage = components::TurnCounterStage::Playing;
        battle.recordEvents();
        fog.scenarioLoaded(*battle.world);
    }

    // A seeing unit of `side` at `hex` with sight `r` and shared range `er`.
    uint32_t observer(uint32_t id, int hex, uint32_t side, int r, int er = -1, float lift = 0.0f)
    {
        battle.unitAt(id, hex, side, lift);
        auto& vision = battle.add<components::VisionComponent>(id);
        vision.r = r;
        vision.er = er;
        return id;
    }
    uint32_t target(uint32_t id, int hex, uint32_t side)
    {
        battle.unitAt(id, hex, side);
        battle.add<components::HitPointsComponent>(id).c = 1;
        return id;
    }
    const std::vector<bool>& seen(uint32_t side) { return battle.entities.getComponent<components::SideComponent>(side)->hexVisibility; }
    // Gives the largest hex distance from the given hex to one the side sees, or -1 when it sees
    // none.
    int farthestSeen(uint32_t side, int from)
    {
        int farthest = -1;
        for (int i = 0; i < kCols * kCols; ++i)
            if (seen(side)[i])
                farthest = std::max(farthest, battle.world->hexAt(from)->distanceTo(*battle.world->hexAt(i)));
        return farthest;
    }
    int countSeen(uint32_t side) { return static_cast<int>(std::count(seen(side).begin(), seen(side).end(), true)); }

    vdl::test::SystemsBattle battle;
    // The callback reads this member at each call, so a case can flip it after the fog system is
    // built. It answers for all pairs of hexes alike: every line open or every line blocked.
    bool sightClear = true;
    systems::FogOfWarSystem fog{battle.entities, battle.events, battle.positions, battle.mod(),
        [this](int32_t, int32_t, int32_t, int32_t) { return sightClear; }};
};

TEST_F(FogOfWarTest, SightIsCappedByTheTurnCountersRange)
{
    observer(10, kCentre, kBlue, 8);
    // The smaller limit wins: the unit could see 8 hexes far, the turn allows 3.
    battle.entities.getComponent<components::TurnCounterComponent>(900)->sightRange = 3;
    fog.resetFogOfWar();
    EXPECT_EQ(farthestSeen(kBlue, kCentre), 3);
    EXPECT_EQ(countSeen(kRed), 0);
}

TEST_F(FogOfWarTest, SharedRangeGivesOtherSidesTheHexesOnlyWhenSet)
{
    struct Case {
        int er;
        int redSees;
    };
    // The shared range is a radius of its own: -1 shares nothing, 0 just the observer's hex, 1
    // that hex and its six neighbours.
    for (const Case& c : {Case{-1, 0}, Case{0, 1}, Case{1, 7}}) {
        SCOPED_TRACE(c.er);
        battle.entities.destroyEntity(10, 1);
        observer(10, kCentre, kBlue, 2, c.er);
        fog.resetFogOfWar();
        EXPECT_EQ(countSeen(kRed), c.redSees);
    }
}

TEST_F(FogOfWarTest, BlockedSightHidesHexesFromGroundUnitsButNotFromAircraft)
{
    sightClear = false;
    observer(10, kCentre, kBlue, 2);
    fog.resetFogOfWar();
    // Zero means that even the observer's own hex is dropped when sight is blocked.
    EXPECT_EQ(countSeen(kBlue), 0);

    battle.entities.destroyEntity(10, 1);
    observer(11, kCentre, kBlue, 2, -1, 3.0f);
    fog.resetFogOfWar();
    EXPECT_EQ(countSeen(kBlue), 19) << "an airborne observer ignores sight lines without 3D sight";
}

TEST_F(FogOfWarTest, AMoveAnnouncesEachNewlySeenEnemyOnce)
{
    observer(10, 0, kBlue, 1);
    target(20, kCentre, kRed);
    target(21, kCentre, kRed);
    fog.resetFogOfWar();
    battle.fired.clear();

    // The hex is passed in, so the observer's position still says hex 0. Its range of 1 from the
    // neighbouring hex takes in kCentre, and the cap of 50 has no effect. The two enemies there
    // give two EnemySpotted events but one FogOfWarChange for the side.
    fog.revealFromEntity(10, kCentre - 1, 50, true);
    using F = vdl::test::SystemsBattle::Fired;
    EXPECT_EQ(battle.firedOf(EventTypeId::EnemySpotted), (std::vector<F>{{EventTypeId::EnemySpotted, 10, 20}, {EventTypeId::EnemySpotted, 10, 21}}));
    EXPECT_EQ(battle.firedOf(EventTypeId::FogOfWarChange), (std::vector<F>{{EventTypeId::FogOfWarChange, kBlue, 0}}));

    battle.fired.clear();
    battle.events.fire(EventData::make(EventTypeId::ChangeHexes, 10u, int32_t{kCentre - 1}, int32_t{kCentre + 1}));
    EXPECT_TRUE(battle.firedOf(EventTypeId::EnemySpotted).empty()) << "the enemies' hex was already seen";
}

TEST_F(FogOfWarTest, EnterDeploymentRevealsAllOnlyBeforeTheGame)
{
    observer(10, kCentre, kBlue, 1);
    battle.events.fire(EventData::make(EventTypeId::EnterDeployment, kRed));
    EXPECT_EQ(countSeen(kRed), 0) << "during play the fog is only rebuilt";
    EXPECT_EQ(countSeen(kBlue), 7);

    // Between the two events the stage is all that changes, and it turns a rebuild into a full
    // reveal of 12 * 12 = 144 hexes.
    battle.entities.getComponent<components::TurnCounterComponent>(900)->stage = components::TurnCounterStage::Pregame;
    battle.events.fire(EventData::make(EventTypeId::EnterDeployment, kRed));
    EXPECT_EQ(countSeen(kRed), kCols * kCols);
}

TEST_F(FogOfWarTest, GameOverAnnouncesOnlySidesThatGainedAHex)
{
    // Blue already sees the whole map, so the reveal at the end of the game brings it nothing new
    // and no event.
    battle.entities.getComponent<components::SideComponent>(kBlue)->hexVisibility.assign(kCols * kCols, true);
    battle.fired.clear();
    battle.events.fire(EventData(EventTypeId::GameOver));
    using F = vdl::test::SystemsBattle::Fired;
    EXPECT_EQ(battle.firedOf(EventTypeId::FogOfWarChange), (std::vector<F>{{EventTypeId::FogOfWarChange, kRed, 0}}));
    EXPECT_EQ(countSeen(kRed), kCols * kCols);
}

TEST_F(FogOfWarTest, NoWorldNoWork)
{
    // After closing, StartTurn must pass without effect even with an observer present; the one
    // recorded event is the one fired here.
    fog.scenarioClosed();
    observer(10, kCentre, kBlue, 1);
    battle.events.fire(EventData(EventTypeId::StartTurn));
    EXPECT_TRUE(battle.fired.size() == 1 && battle.fired[0].id == EventTypeId::StartTurn);
}

class AlwaysVisibleTest : public FogOfWarTest {
protected:
    AlwaysVisibleTest() : FogOfWarTest(R"(,"areas":{"always-visible-2":[3,4,9999,-1]})") {}
};

TEST_F(AlwaysVisibleTest, AnAlwaysVisibleAreaIsSeenAndIndicesOffTheMapAreIgnored)
{
    fog.resetFogOfWar();
    // Seen without any observer. The map has hexes 0 to 143, so 9999 and -1 are skipped and 3 and
    // 4 remain.
    EXPECT_EQ(countSeen(kRed), 2);
    EXPECT_TRUE(seen(kRed)[3] && seen(kRed)[4]);
}

} // namespace fog_of_war_system_test

namespace fog_of_war_system_test {

TEST(HillEdgeMask, ClosesTheSidesThatAreAtLeastAsHigh)
{
    constexpr int kSize = 6;
    std::map<int, std::string> allHills;
    for (int i = 0; i < kSize * kSize; ++i)
        allHills[i] = R"({"e":1})";
    // A side closes when the level beyond it is at least that of the point: 0 >= 1 fails on flat
    // ground, 0 >= 0 holds for a ground-level point. Hex 2 * 6 + 2 = 14 has all its neighbours on
    // the map. Hex 0 is a corner, where the level beyond the edge comes from the tile callback and
    // a missing tile counts as closed.
    struct Case {
        const char* name;
        bool hills;
        int32_t level;
        int hex;
        int32_t offMapTile; // -1: no tile
        bool all;           // every side closed; else none, or (when `some`) some but not all
        bool some;
    };
    const Case cases[] = {
        {"a hill point on flat ground is open all round", false, 1, 2 * kSize + 2, -1, false, false},
        {"a hill point among hills is closed all round", true, 1, 2 * kSize + 2, -1, true, false},
        {"a ground-level point closes on flat ground", false, 0, 2 * kSize + 2, -1, true, false},
        {"the map edge without outline tiles closes", false, 1, 0, -1, false, true},
        {"the map edge with lower outline tiles stays open", false, 1, 0, 0, false, false},
        {"the map edge with outline tiles as high closes", false, 1, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vdl::test::SystemsBattle battle(kSize, kSize, c.hills ? allHills : std::map<int, std::string>{});
        ASSERT_TRUE(battle.world);
        systems::HillOutline record;
        record.point = battle.world->hexAt(c.hex)->centre();
        record.level = c.level;
        systems::hillEdgeMask(record, *battle.world, [&](ax::Vec2) { return c.offMapTile; });
        // Six sides with one bit each, so 63 means that all are closed.
        if (c.all)
            EXPECT_EQ(record.mask, 63);
        else if (c.some)
            EXPECT_TRUE(record.mask != 0 && record.mask != 63) << int(record.mask);
        else
            EXPECT_EQ(record.mask, 0);
    }
}

// The map's long-press outline and the fog of war ask the same question: a unit standing on a hex
// reveals what an eye on that hex sees, on flat ground, beside woods and on the hill, and never
// beyond the turn's sight range however far the unit sees.
TEST(FogOfWarSightQueryTest, AUnitRevealsWhatAnEyeOnItsHexSees)
{
    vdl::test::RulesBattle battle;
    ASSERT_TRUE(battle.world);
    battle.add<components::TurnCounterComponent>(900).sightRange = 3;
    battle.add<components::SideComponent>(kBlue);
    const systems::SightLine sightLine = [&battle](int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel) {
        // Set up for each line, and kept as a local because the trace below works through it until
        // the result is returned.
        gamerules::ScopedLineOfSightRule rule(battle.mod(), *battle.world, battle.entities, battle.positions,
            gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);
        return gamerules::LineOfSightRule::traceBetweenHexes(*battle.world, fromHex, fromLevel, toHex, toLevel, *rule);
    };
    systems::FogOfWarSystem fog{battle.entities, battle.events, battle.positions, battle.mod(), sightLine};
    fog.scenarioLoaded(*battle.world);
    constexpr uint32_t kScout = 10;
    battle.unitAt(kScout, 0, kBlue, "");
    battle.add<components::VisionComponent>(kScout).r = 8;
    auto& flags = battle.entities.getComponent<components::SideComponent>(kBlue)->hexVisibility;

    for (int32_t hex = 0; hex < battle.world->hexCount(); ++hex) {
        const staticmodel::Hex& at = *battle.world->hexAt(hex);
        // The height comes from the hex too, so that on the hill the scout stands at ground level.
        battle.entities.getComponent<components::PositionComponent>(kScout)->position =
            ax::Vec3{at.centre().x, at.centre().y, at.z()};
        battle.positions.markDirty();
        // Cleared for each hex, or the hexes revealed from earlier places would still be set and
        // end up in the list.
        flags.assign(static_cast<size_t>(battle.world->hexCount()), false);
        fog.revealFromEntity(kScout, hex, gamerules::turnSightRange(battle.entities), false);
        std::vector<int32_t> revealed;
        for (int32_t i = 0; i < battle.world->hexCount(); ++i) {
            if (flags[static_cast<size_t>(i)])
                revealed.push_back(i);
        }
        const gamerules::SightQuery sight(battle.mod(), *battle.world, battle.entities, battle.positions);
        // The lists are compared element by element and revealed is in rising order, so
        // hexesSeen() has to return rising indices as well.
        EXPECT_EQ(sight.hexesSeen(gamerules::eyeOnHex(*battle.world, battle.entities, hex)), revealed) << "hex " << hex;
    }
}

} // namespace fog_of_war_system_test
