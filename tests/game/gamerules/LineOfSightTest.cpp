/*
 * Checks whether one hex can see another. A trace walks the hexes between two ends and puts them
 * to a rule, which the tests take from the pool in a game's position index and give back when its
 * scoped holder ends. Since a released rule is handed out again, many tests change blocks, smoke
 * or the map between two acquires and expect nothing of the earlier state to remain. The count of
 * rules made shows that reuse really took place. The last tests cover the 3D rule and two games
 * living side by side.
 */
#include "gamerules/LineOfSight.h"

#include "components/RemnantComponent.h"
#include "components/SightBlockComponent.h"
#include "game/logic/RulesFixture.h"
#include "staticmodel/World.h"

#include "game/staticmodel/StaticModelFixtures.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/WorldBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <vector>

namespace {

using gamerules::LineOfSightRule;
using gamerules::ScopedLineOfSightRule;
namespace map = vdl::test::map;

// The test framework builds a new fixture for each test, so sight blocks and the count of rules
// made start afresh every time.
struct SightTest : ::testing::Test {
    // Whether the line from `from` to `to` (at their hex levels) is clear.
    bool clear(int from, int to, gamerules::LowSightBlocks lowBlocks = gamerules::LowSightBlocks::Ignored)
    {
        // Taken for this one call and released on return, so calls to clear() in a row are served
        // by the same rule object.
        ScopedLineOfSightRule rule(
            battle.mod(), *battle.world, battle.entities, battle.positions, lowBlocks, gamerules::Smoke::Ignored);
        return LineOfSightRule::traceBetweenHexes(
            *battle.world, from, level(from), to, level(to), *rule);
    }
    // An index off the map counts as level 0, so that the case with hex -1 reaches the trace
    // instead of reading a null hex.
    int level(int hex) { return battle.world->hexAt(hex) != nullptr ? battle.world->hexAt(hex)->height() : 0; }
    void sightBlock(state::EntityID id, int hex, uint32_t value)
    {
        battle.placeAt(id, hex);
        battle.add<components::SightBlockComponent>(id).value = value;
        // Rules are given the position index along with the entities, so the index is marked out
        // of date once the block has been placed.
        battle.positions.markDirty();
    }

    vdl::test::RulesBattle battle;
};

TEST_F(SightTest, OpenGroundWaterAndWoods)
{
    struct Case {
        int from, to;
        bool visible;
        const char* why;
    };
    // Rows are ten hexes long: 20 to 29 runs the whole of row 2, and 36 to 39 is a piece of row 3.
    // Only hexes strictly between the ends can block, which is why light woods hide what lies
    // behind them and yet are visible themselves.
    const Case cases[] = {
        {0, 9, true, "along an open row"},
        {50, 59, true, "water does not block"},
        {20, 29, false, "the hill's first level between two low hexes"},
        {10, 14, false, "light and dense woods between"},
        {10, map::kLightWoods, true, "the end hex itself does not block"},
        {map::kLightWoods, 10, true, "nor does the start"},
        {0, 0, true, "a hex sees itself"},
        {0, -1, false, "no hex"},
        {36, 39, false, "the hill top between two low hexes"},
        {30, 34, true, "low ground west of the hill"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clear(c.from, c.to), c.visible) << c.from << " -> " << c.to << ": " << c.why;
}

// Compares each direction with the other and not with a known answer, over 36 pairs both within a
// row and across rows.
TEST_F(SightTest, BothDirectionsAgreeOnTheSameLevel)
{
    // The standard rule walks the same line whichever end asks.
    for (int from : {0, 11, 22, 36, 50, 63})
        for (int to : {9, 19, 41, 58, 75, 79})
            EXPECT_EQ(clear(from, to), clear(to, from)) << from << " <-> " << to;
}

TEST_F(SightTest, SightBlocksAndLowBlocks)
{
    // Hex 4 lies on row 0 between 0 and 9, while the line from 60 to 69 runs along row 6 and must
    // stay clear.
    sightBlock(500, 4, 1);
    EXPECT_FALSE(clear(0, 9)) << "a solid sight block between";
    EXPECT_TRUE(clear(60, 69));

    // The value 0 is what makes a block low, so the same line gives both answers, depending on the
    // mode asked for.
    sightBlock(501, 64, 0);
    EXPECT_TRUE(clear(60, 69)) << "a low block counts only when asked for";
    EXPECT_FALSE(clear(60, 69, gamerules::LowSightBlocks::Counted));
}

TEST_F(SightTest, SmokeIsNotedOnlyWhenAskedFor)
{
    battle.placeAt(600, 4);
    battle.add<components::RemnantComponent>(600).smoke = true;
    // Both modes trace the same line over the same smoke; the view stays clear in each and only
    // the crossing flag differs.
    for (const gamerules::Smoke smoke : {gamerules::Smoke::Ignored, gamerules::Smoke::Noted}) {
        ScopedLineOfSightRule rule(
            battle.mod(), *battle.world, battle.entities, battle.positions, gamerules::LowSightBlocks::Ignored, smoke);
        EXPECT_TRUE(LineOfSightRule::traceBetweenHexes(*battle.world, 0, 0, 9, 0, *rule)) << "smoke does not block";
        EXPECT_EQ(rule->crossesSmoke(), smoke == gamerules::Smoke::Noted);
    }
}

TEST_F(SightTest, ARuleTakenAgainReadsTheEntitiesAfresh)
{
    using gamerules::LowSightBlocks;
    // One rule serves every acquire below (the pool hands the released one back): each acquire
    // must see what changed since the last.
    const auto smokeNoted = [&](int from, int to) {
        // The result of the trace is dropped because smoke never blocks. The flag has to be read
        // after the trace and before the rule goes back to the pool at the end of the scope.
        ScopedLineOfSightRule rule(
            battle.mod(), *battle.world, battle.entities, battle.positions, LowSightBlocks::Ignored, gamerules::Smoke::Noted);
        LineOfSightRule::traceBetweenHexes(*battle.world, from, 0, to, 0, *rule);
        return rule->crossesSmoke();
    };
    EXPECT_TRUE(clear(0, 9));
    sightBlock(500, 4, 1);
    EXPECT_FALSE(clear(0, 9)) << "a sight block came";
    // One move tests two things: the rule must forget the block on row 0 (hex 4) and find it on
    // row 6 (hex 64).
    battle.placeAt(500, 64);
    battle.positions.markDirty();
    EXPECT_TRUE(clear(0, 9)) << "it moved off the line";
    EXPECT_FALSE(clear(60, 69)) << "onto another";
    // The value changes in place and the index is not marked, so a rule that kept block values
    // from its last acquire would still report the line as blocked.
    battle.entities.getComponent<components::SightBlockComponent>(500)->value = 0;
    EXPECT_TRUE(clear(60, 69)) << "it became a low block";
    EXPECT_FALSE(clear(60, 69, LowSightBlocks::Counted)) << "counted when asked for";
    EXPECT_TRUE(clear(60, 69)) << "and not on the next acquire, which does not ask";
    battle.entities.removeComponent(500, components::ComponentType::SightBlock);
    EXPECT_TRUE(clear(60, 69, LowSightBlocks::Counted)) << "it went";

    EXPECT_FALSE(smokeNoted(0, 9));
    battle.placeAt(600, 4);
    battle.add<components::RemnantComponent>(600).smoke = true;
    EXPECT_TRUE(smokeNoted(0, 9)) << "smoke came";
    battle.placeAt(600, 64);
    // A crossing flag left standing from the trace before would make this fail.
    EXPECT_FALSE(smokeNoted(0, 9)) << "it drifted off the line";
    EXPECT_TRUE(smokeNoted(60, 69));
    battle.entities.getComponent<components::RemnantComponent>(600)->smoke = false;
    EXPECT_FALSE(smokeNoted(60, 69)) << "it cleared";
    // Each rule above was released before the next was acquired, so one object served them all. A
    // second one would mean that some of these checks never met a reused rule.
    EXPECT_EQ(battle.positions.sightRules().made(), 1u);
}

TEST_F(SightTest, ARuleTakenAgainReadsTheMapItIsGiven)
{
    // Each world its own answer, whichever the rule read before: the test map's woods between 10
    // and 14, none on open ground, and a world built where the open one was freed (often at its
    // address) with woods again.
    std::string woodsRow = "{}";
    // Writes 80 cells for a 10 by 8 map. Cell 0 is the empty one above, and cells 1 to 3 get
    // woods, so the line from 0 to 4 is blocked while 10 to 14 stays open.
    for (int i = 1; i < 80; ++i)
        woodsRow += i <= 3 ? ",{\"t2\":2}" : ",{}";
    const auto clearOn = [&](const staticmodel::World& world) {
        ScopedLineOfSightRule rule(battle.mod(), world, battle.entities, battle.positions,
            gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);
        // The test map has its woods on the second line and the wooded map on the first, so both
        // must be clear for the map to count as open.
        return LineOfSightRule::traceBetweenHexes(world, 0, 0, 4, 0, *rule)
            && LineOfSightRule::traceBetweenHexes(world, 10, 0, 14, 0, *rule);
    };
    auto open = battle.worlds.build(vdl::test::worldText(10, 8));
    ASSERT_TRUE(open);
    EXPECT_FALSE(clearOn(*battle.world));
    EXPECT_TRUE(clearOn(*open));
    EXPECT_FALSE(clearOn(*battle.world));
    EXPECT_TRUE(clearOn(*open));
    // Freed before the next map is built, so that the new one may get the same address. A rule
    // that knew its map by address alone would then answer from the open ground.
    open.reset();
    auto wooded = battle.worlds.build(vdl::test::worldText(10, 8, woodsRow));
    ASSERT_TRUE(wooded);
    EXPECT_FALSE(clearOn(*wooded));
    EXPECT_EQ(battle.positions.sightRules().made(), 1u);
}

TEST_F(SightTest, TheTraceRecordsTheHexesCrossed)
{
    // The trace recorder goes in where other tests pass a rule, and the hexes it collects include
    // both ends.
    gamerules::LineOfSightTrace trace;
    EXPECT_TRUE(LineOfSightRule::traceBetweenHexes(*battle.world, 0, 0, 4, 0, trace));
    EXPECT_EQ(trace.hexes(), (std::vector<int32_t>{0, 1, 2, 3, 4}));

    // Two rows up in the same column runs along the seam between the two hexes of the row between.
    gamerules::LineOfSightTrace seam;
    // Both hexes that touch the seam are reported, 13 before 12, so crossing one row adds two
    // entries.
    EXPECT_TRUE(LineOfSightRule::traceBetweenHexes(*battle.world, 2, 0, 22, 0, seam));
    EXPECT_EQ(seam.hexes(), (std::vector<int32_t>{2, 13, 12, 22}));
}

TEST_F(SightTest, ThePoolHandsBackReleasedRules)
{
    // Acquired without the scoped holder so that the bare pointer can be kept after the release
    // and compared with the next one.
    LineOfSightRule* first = LineOfSightRule::acquire(battle.mod(), *battle.world, battle.entities, battle.positions, gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);
    LineOfSightRule::release(first);
    LineOfSightRule* again = LineOfSightRule::acquire(battle.mod(), *battle.world, battle.entities, battle.positions, gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);
    EXPECT_EQ(again, first);
    LineOfSightRule::release(again);
    // Release takes null as well, so a caller without a rule needs no check of its own.
    LineOfSightRule::release(nullptr);
}

} // namespace

namespace {

// The sample mod with the 3D sight rule switched on.
std::string modWith3DSight()
{
    std::ifstream in(std::string(std::getenv("VANDREL_RESOURCE_DIR")) + "/data/mod.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string mod = text.str();
    // The setting goes in straight after the first opening brace and brings its own comma, so the
    // object must already have at least one member.
    mod.insert(mod.find('{') + 1, "\"use3DLineOfSight\": true,");
    return mod;
}

TEST(SightTest3D, HillsWoodsAndTheViewFromAbove)
{
    vdl::test::ModText text(modWith3DSight());
    vdl::test::ModFixture fixture(text.path());
    // Without this check, a switch that was not read would leave the cases below running against
    // the standard rule.
    ASSERT_TRUE(fixture.mod.uses3DLineOfSight());
    staticmodel::StaticItemSpecManager staticItems;
    staticmodel::WorldBuilder builder(fixture.mod, staticItems);
    std::string worldText = vdl::test::testDataText("rules-map/world.json");
    auto world = builder.build(worldText, "rules-map.json");
    ASSERT_TRUE(world);
    state::EntityManager entities;
    logic::PositionInfo positions(entities, fixture.mod);
    entities.setPositionInfo(positions);
    entities.attachWorld(*world);

    struct Case {
        int from, fromLevel, to, toLevel;
        bool visible;
        const char* why;
    };
    // The levels are given by hand and not read from the map. From level 0 on hex 36 the hill
    // hides 39, while from level 2 on hex 37 the same hex is seen.
    const Case cases[] = {
        {30, 0, 34, 0, true, "low open ground"},
        {36, 0, 39, 0, false, "the hill top between"},
        {10, 0, 14, 0, false, "woods count three levels"},
        {37, 2, 30, 0, true, "from the hill top over low ground"},
        {37, 2, 39, 0, true, "down the far slope"},
        {30, 0, 30 + 0, 0, true, "a hex sees itself"},
    };
    ScopedLineOfSightRule rule(fixture.mod, *world, entities, positions, gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);
    for (const Case& c : cases)
        EXPECT_EQ(LineOfSightRule::traceBetweenHexes(*world, c.from, c.fromLevel, c.to, c.toLevel, *rule), c.visible)
            << c.from << " -> " << c.to << ": " << c.why;

    // A sight block of two levels hides low ground behind it.
    auto position = std::make_unique<components::PositionComponent>();
    // Hex 32 lies between 30 and 34, a line the first case above found clear, so the block alone
    // can turn the answer.
    const ax::Vec2 centre = world->hexAt(32)->centre();
    position->position = ax::Vec3(centre.x, centre.y, 0.0f);
    entities.addComponent(std::move(position), 500);
    auto block = std::make_unique<components::SightBlockComponent>();
    block->value = 2;
    entities.addComponent(std::move(block), 500);
    // The first rule is still held, so the pool cannot hand it back; this one is acquired after
    // the block was added.
    ScopedLineOfSightRule fresh(fixture.mod, *world, entities, positions, gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);
    EXPECT_FALSE(LineOfSightRule::traceBetweenHexes(*world, 30, 0, 34, 0, *fresh));
}

// Each game's rules come from its own position index: a rule made for one game is never handed to
// another, and a game that ends takes its rules with it while the others go on tracing.
TEST(SightRulePoolTest, EveryGameKeepsItsOwnRules)
{
    // Held by pointer so that this game can end in the middle of the test while the second lives
    // on.
    auto first = std::make_unique<vdl::test::RulesBattle>();
    vdl::test::RulesBattle second;
    const auto acquire = [](vdl::test::RulesBattle& battle) {
        return LineOfSightRule::acquire(battle.mod(), *battle.world, battle.entities, battle.positions, gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);
    };
    LineOfSightRule* fromFirst = acquire(*first);
    LineOfSightRule::release(fromFirst);
    LineOfSightRule* fromSecond = acquire(second);
    EXPECT_NE(fromSecond, fromFirst) << "the first game's released rule stays with it";
    LineOfSightRule::release(fromSecond);
    // This rule is deliberately not released: the game below ends with it still handed out.
    EXPECT_EQ(acquire(*first), fromFirst) << "a game reuses its released rule";
    EXPECT_EQ(first->positions.sightRules().made(), 1u);
    EXPECT_EQ(second.positions.sightRules().made(), 1u);

    first.reset(); // its mod, map, index and rules go, one still handed out
    ScopedLineOfSightRule rule(second.mod(), *second.world, second.entities, second.positions, gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);
    // The second game's pool still returns its own rule after the first game is gone, and the two
    // traces show that it still works.
    EXPECT_EQ(&*rule, fromSecond);
    EXPECT_FALSE(LineOfSightRule::traceBetweenHexes(*second.world, 10, 0, 14, 0, *rule)) << "woods between";
    EXPECT_TRUE(LineOfSightRule::traceBetweenHexes(*second.world, 0, 0, 9, 0, *rule)) << "an open row";
}

} // namespace
