/*
 * Checks how the spawner brings entities into a battle: which hex, height, facing and side they
 * get, what the side's counters and the EntitySpawned event record, and how permanent child slots
 * are filled. SpawnerTest loads scenario text from a temporary folder and looks at what loading
 * made of it. SpawnerSpawnTest builds a World and blueprints in code, calls the spawner directly
 * and reads the entity store afterwards. There makeWorld() has to run before at(), occupy() or a
 * placed spawn, since they need its hexes. Table-driven tests that clear the store must add the
 * two side entities again before spawning.
 */
#include "logic/Spawner.h"

#include "game/state/GameStateHarness.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BridgeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ControlPointComponent.h"
#include "components/CoverComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/VictoryPointsComponent.h"
#include "game/logic/BattleFixture.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "staticmodel/WeaponSpec.h"
#include "support/Sides.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace state;
using components::ComponentType;

namespace {

// Blueprints of carriers with permanent child slots, and a scenario folder, all of this test's own.
class SpawnerTest : public ::testing::Test {
protected:
    SpawnerTest()
    {
        // The folder has to exist before blueprint() writes into it, since an ofstream does not
        // create directories.
        std::filesystem::create_directories(root.file("data/blueprints"));
        // The parent 4 written here is deliberately not the parent of any carrier below, so a test
        // can tell that the spawner overwrites it.
        blueprint("crew", R"({"components":{"ParentLink":4}})");
        // Three slots, all with a child named for them, but the third is not permanent; a crew is
        // expected in the first two alone.
        blueprint("carrier", R"({"components":{"ChildLinks":{"l":[{},{},{"p":false}]}},"children":{"0":"crew","1":"crew","2":"crew"}})");
        // Two slots against children for indices 0, 3 and 1: slot 0 can be filled, index 3 lies
        // past the end, and slot 1 is permanent but its child has an empty name.
        blueprint("short-carrier", R"({"components":{"ChildLinks":{"l":[{},{}]}},"children":{"0":"crew","3":"crew","1":""}})");
        // Has no slots or children of its own, so whatever it gets must come from the blueprint it
        // names.
        blueprint("derived-carrier", R"({"components":{"blueprint":"carrier"}})");
        // The slot already names entity 70, which the scenario text using it does not list.
        blueprint("numbered-carrier", R"({"components":{"ChildLinks":{"l":[{"e":70}]}},"children":{"0":"crew"}})");
        std::ofstream(root.file("world.json")) << vdl::test::worldText(4, 4);
    }
    void blueprint(const std::string& name, const std::string& text)
    {
        std::ofstream(root.file("data/blueprints/" + name + ".json")) << text;
    }
    // `entities` is the inside of a flat JSON array that alternates identifiers and objects, such
    // as 5,{"blueprint":"carrier"}, without a trailing comma. The entities a loadable state needs
    // are appended, and the world is named relative to the root folder. The result is false when
    // loading fails.
    bool load(const std::string& entities, StateLoadMode mode = StateLoadMode::ScenarioStart)
    {
        return game.loadText("{\"originalstate\":\"" + root.file("state.json") + "\",\"world\":\"world.json\",\"entities\":[" +
            entities + "," + vdl::test::kRequiredEntities + "]}", mode);
    }
    // Dereferences without a check, so the entity must already have a ChildLinksComponent.
    const components::ChildLinksComponent& links(EntityID id) const
    {
        return *game.entities.getComponent<components::ChildLinksComponent>(id);
    }

    vdl::test::TempFolder root;
    vdl::test::TempFolder settings;
    // Declared after both folders because it is built from their paths; being destroyed in reverse
    // order, it is also gone before the folders are.
    vdl::test::GameStateHarness game{settings.path(), root.path()};
};

TEST_F(SpawnerTest, LoadingCreatesTheMissingPermanentChildren)
{
    // Entity 5 has a Position and entity 6 has none: children have to be made for both.
    ASSERT_TRUE(load(R"(5,{"blueprint":"carrier","Position":[2,1,0]},6,{"blueprint":"derived-carrier"})")) << game.lastError;
    for (EntityID parent : {EntityID{5}, EntityID{6}}) {
        SCOPED_TRACE(parent);
        const auto& slots = links(parent).links;
        // Fatal on purpose, since the checks that follow index the slots.
        ASSERT_EQ(slots.size(), 3u);
        for (size_t i = 0; i < 2; ++i) {
            const EntityID child = slots[i].entity;
            ASSERT_TRUE(game.entities.exists(child));
            // Children made by the spawner take automatic identifiers, which start at
            // kFirstNormalId, and so stay clear of the low numbers a scenario writes out itself.
            EXPECT_GE(child, kFirstNormalId);
            EXPECT_EQ(game.entities.getComponent<components::ParentLinkComponent>(child)->parent, parent)
                << "the child names its parent, whatever its blueprint said";
            EXPECT_EQ(game.entities.getBlueprint(child)->name(), "crew");
        }
        EXPECT_EQ(slots[2].entity, kNoEntity) << "a slot that is not permanent stays empty";
    }
    // A second pass finds every permanent child in place.
    const size_t holders = game.entities.componentsOfType(ComponentType::ParentLink).size();
    // Loading has already run the step that fills the slots; running it again must be harmless. If
    // a filled slot were filled twice, the number of ParentLink components would grow.
    game.spawner.postLoad(SpawnType::SavedGame, *game.builder.world());
    EXPECT_EQ(game.entities.componentsOfType(ComponentType::ParentLink).size(), holders);
}

TEST_F(SpawnerTest, ChildrenKeepTheirSavedIdentifiers)
{
    // Entity 70 appears in the slot and nowhere in the list, so the child has to be created under
    // that number instead of a fresh one; otherwise a link kept in a saved game would point at
    // nothing.
    ASSERT_TRUE(load(R"(5,{"blueprint":"numbered-carrier"})", StateLoadMode::SavedGame));
    EXPECT_EQ(links(5).links[0].entity, 70u);
    EXPECT_EQ(game.entities.getComponent<components::ParentLinkComponent>(70)->parent, 5u);
}

TEST_F(SpawnerTest, SlotsTheBlueprintCannotFillAreReported)
{
    vdl::test::LogCapture log;
    // Both mistakes in the blueprint are warnings: loading still succeeds, and the good slot 0
    // gets its crew although its neighbours cannot be filled.
    ASSERT_TRUE(load(R"(5,{"blueprint":"short-carrier"})"));
    EXPECT_TRUE(log.contains("Entity 5: Blueprint 'short-carrier' expects childLink index 3, but only have 2"));
    EXPECT_TRUE(log.contains("Entity 5 (blueprint 'short-carrier'): Child link index 1 is marked as permanent, but there is no child blueprint name to spawn!"));
    EXPECT_TRUE(game.entities.exists(links(5).links[0].entity));
    EXPECT_EQ(links(5).links[1].entity, kNoEntity);
}

// ---- Spawning into a running battle ----------------------------------------------------------

using vdl::test::kBlue;
using vdl::test::kRed;
// The warning of a spawn that found no hex, for a new identifier and the blueprint `name`.
std::string crowdedWarning(const std::string& name)
{
    // The tests that expect this text spawn with kNoEntity, for which the message shows
    // 4294967295. No identifier has been handed out at that point, so there is no other number to
    // print.
    return "Failed to find spawning alternative hex for: 4294967295, " + name +
        " (This is not necessarily a bug, it might just be that the arrival area was too crowded.)";
}

// A running battle: a World of the test's own, two sides, blueprints made in code and a record of
// every EntitySpawned event.
class SpawnerSpawnTest : public ::testing::Test {
public:
    // The crew blueprint is written to disk because child slots refer to it by name, while the
    // blueprints made in code are handed to the spawner by pointer. A side is an entity whose
    // identifier is the side's number, and its SideComponent holds the counters that a spawn
    // updates. The subscription records identifier and spawn type in order of arrival.
    SpawnerSpawnTest()
    {
        std::filesystem::create_directories(root.file("data/blueprints"));
        std::ofstream(root.file("data/blueprints/crew.json")) << R"({"components":{"Position":[0,0,0]}})";
        for (uint32_t side : {kBlue, kRed})
            game.entities.addComponent(std::make_unique<components::SideComponent>(), side);
        game.events.subscribe(scripting::EventTypeId::EntitySpawned, this,
            [this](uint32_t id, uint32_t type) { spawned.emplace_back(id, type); });
    }

    // A `cols` x `rows` world; `special` hexes as vdl::test::hexList, `extra` more top-level keys.
    void makeWorld(int cols, int rows, const std::map<int, std::string>& special = {}, const std::string& extra = "")
    {
        // May be called more than once in a test. The assignment to `world` destroys the previous
        // World, so hex pointers taken from it must not be kept; attachWorld() then gives the game
        // the new one.
        std::string text = vdl::test::worldText(cols, rows, vdl::test::hexList(cols, rows, special), extra);
        world = game.worldBuilder.build(text, "world.json");
        ASSERT_TRUE(world);
        game.attachWorld(*world);
    }

    // The blueprints live in `made` until the test ends, because entities keep a pointer to
    // theirs. Holding them by unique_ptr keeps those addresses stable while the vector grows.
    // Nothing registers the name, so loops can make several blueprints that share one.
    components::Blueprint& blueprint(const std::string& name)
    {
        made.push_back(std::make_unique<components::Blueprint>(name, true));
        return *made.back();
    }
    // Adds a default-constructed component and returns it for filling in. The reference is taken
    // before the unique_ptr is moved; the move hands over ownership but leaves the object where it
    // is.
    template <typename C>
    C& give(components::Blueprint& target)
    {
        auto component = std::make_unique<C>();
        C& kept = *component;
        target.setComponent(std::move(component));
        return kept;
    }
    // A land unit of `side` whose blueprint stands `lift` above the origin.
    components::Blueprint& landUnit(const std::string& name, uint32_t side, float lift = 0.0f)
    {
        components::Blueprint& unit = blueprint(name);
        // This point matters for script spawns: without a usable arrival area they start from the
        // blueprint's Position, here the centre of the map's origin, which is why tests expect hex
        // 0 in that case.
        give<components::PositionComponent>(unit).position = ax::Vec3{0.0f, 0.0f, lift};
        give<components::MobilityComponent>(unit).ability = &game.land;
        give<components::AllegianceComponent>(unit).side = side;
        return unit;
    }
    // An entity of `side` on `hex` with the given components.
    template <typename... Cs>
    void occupy(EntityID id, int hex, uint32_t side)
    {
        // Writes straight into the entity store and past the spawner, so it raises no
        // EntitySpawned and leaves the side's counters alone. The fold expression after it adds a
        // default component of each type in Cs.
        auto position = std::make_unique<components::PositionComponent>();
        position->position = at(hex);
        game.entities.addComponent(std::move(position), id);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        game.entities.addComponent(std::move(allegiance), id);
        (game.entities.addComponent(std::make_unique<Cs>(), id), ...);
    }
    // The centre of the hex at ground height. It reads `world`, so makeWorld() must have run and
    // the index must be on the map.
    ax::Vec3 at(int hex) const
    {
        const staticmodel::Hex* cell = world->hexAt(hex);
        return ax::Vec3{cell->centre().x, cell->centre().y, cell->z()};
    }
    int hexOf(EntityID id) const { return game.positions.getHexIndex(id); }
    template <typename C>
    C* get(EntityID id) const
    {
        // Null when the entity lacks the component; several tests rely on that to check absence.
        return game.entities.getComponent<C>(id);
    }
    const components::SideComponent& side(uint32_t id) const { return *get<components::SideComponent>(id); }

    vdl::test::TempFolder root;
    vdl::test::TempFolder settings;
    vdl::test::GameStateHarness game{settings.path(), root.path()};
    std::unique_ptr<staticmodel::World> world;
    std::vector<std::unique_ptr<components::Blueprint>> made;
    std::vector<std::pair<uint32_t, uint32_t>> spawned;
};

TEST_F(SpawnerSpawnTest, NothingIsMadeWithoutABlueprintOrForLoadedEntities)
{
    makeWorld(3, 3);
    const components::Blueprint& unit = landUnit("walker", kBlue);
    const size_t before = game.entities.size();
    // Without a blueprint there is nothing to build, and kNoEntity is the answer.
    EXPECT_EQ(game.spawner.spawn(nullptr, kNoEntity, SpawnType::Script, ax::Vec3{}, kBlue), kNoEntity);
    // Entities of these three types are created by someone else, so spawn() hands back the
    // identifier it was given. Getting 42 back is therefore no proof that entity 42 exists, which
    // the size check below shows.
    for (SpawnType type : {SpawnType::ScenarioState, SpawnType::SavedGame, SpawnType::Morph}) {
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_EQ(game.spawner.spawn(&unit, 42, type, ax::Vec3{}, kBlue), 42u);
    }
    EXPECT_EQ(game.entities.size(), before);
    EXPECT_TRUE(spawned.empty());
}

TEST_F(SpawnerSpawnTest, ABlueprintWithoutPositionSpawnsWithoutASearch)
{
    // No hex of this map takes a land unit.
    makeWorld(3, 3, {{0, R"({"t":3})"}, {1, R"({"t":3})"}, {2, R"({"t":3})"}, {3, R"({"t":3})"}, {4, R"({"t":3})"},
                        {5, R"({"t":3})"}, {6, R"({"t":3})"}, {7, R"({"t":3})"}, {8, R"({"t":3})"}});
    components::Blueprint& unit = landUnit("walker", kBlue);
    // A marker: nothing the rule systems place on the map.
    components::Blueprint& floater = blueprint("floater");
    // Facing and Allegiance do not tie an entity to a hex, so the spawner skips the hex search and
    // succeeds on a map where a land unit finds no place.
    give<components::FacingComponent>(floater);
    give<components::AllegianceComponent>(floater).side = kRed;

    const EntityID id = game.spawner.spawn(&floater, kNoEntity, SpawnType::ArmyDeployment, at(4), kBlue);
    EXPECT_EQ(id, kFirstNormalId);
    EXPECT_EQ(get<components::PositionComponent>(id), nullptr);
    EXPECT_EQ(get<components::AllegianceComponent>(id)->side, kBlue) << "a deployment takes the given side";
    EXPECT_EQ(game.entities.getBlueprint(id), &floater);
    // The second number is the spawn type as the event carries it: 6 for ArmyDeployment here, 7
    // for ScriptAtEntity in a later test.
    EXPECT_EQ(spawned, (std::vector<std::pair<uint32_t, uint32_t>>{{id, 6u}}));

    vdl::test::LogCapture log;
    const size_t before = game.entities.size();
    // The same request with a land unit fails as a whole: no entity, no event, and a warning in
    // the log.
    EXPECT_EQ(game.spawner.spawn(&unit, kNoEntity, SpawnType::ArmyDeployment, at(4), kBlue), kNoEntity);
    EXPECT_TRUE(log.contains(crowdedWarning("walker"))) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(game.entities.size(), before) << "nothing is created when no hex is found";
    EXPECT_EQ(spawned.size(), 1u);
}

// A unit the rule systems place (it moves, has hit points or links) stands on the map even when
// its blueprint names no Position: where it is asked for, or nowhere.
TEST_F(SpawnerSpawnTest, AUnitWithoutPositionIsPlacedWhereAskedOrNotSpawned)
{
    makeWorld(3, 3);
    components::Blueprint& column = blueprint("column");
    // Mobility and ChildLinks make this a unit that needs a hex, although the blueprint has no
    // Position.
    give<components::MobilityComponent>(column).ability = &game.land;
    give<components::AllegianceComponent>(column).side = kBlue;
    give<components::ChildLinksComponent>(column);
    struct Case {
        SpawnType type;
        int hex; // asked for; -1: no place given
    };
    const Case placed[] = {{SpawnType::ArmyDeployment, 4}, {SpawnType::ScriptAtEntity, 2}, {SpawnType::Rule, 6}};
    for (const Case& c : placed) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // These spawn types use the given point, so the missing Position is made from it.
        const EntityID id = game.spawner.spawn(&column, kNoEntity, c.type, at(c.hex), kBlue);
        ASSERT_NE(id, kNoEntity);
        ASSERT_NE(get<components::PositionComponent>(id), nullptr);
        EXPECT_EQ(hexOf(id), c.hex);
    }
    // The plain script types ignore the given point and start from an area or from the blueprint's
    // Position. This call names no area and the blueprint has no Position, so at(4) does not help
    // and nothing is created.
    for (SpawnType type : {SpawnType::Script, SpawnType::ScriptWithFlag}) {
        SCOPED_TRACE(static_cast<int>(type));
        vdl::test::LogCapture log;
        const size_t before = game.entities.size();
        EXPECT_EQ(game.spawner.spawn(&column, kNoEntity, type, at(4), kBlue), kNoEntity);
        EXPECT_TRUE(log.contains("Spawner: can't place 'column': it has no Position and no arrival area with room"))
            << ::testing::PrintToString(log.lines());
        EXPECT_EQ(game.entities.size(), before);
    }
}

TEST_F(SpawnerSpawnTest, ScriptSpawnsTakeTheFirstFreeHexOfTheirArea)
{
    // "north" also names two indices off the map, which are passed over.
    const std::string areas = R"(,"areas":{"north":[12,7,-3,13,8,99],"south":[7,8]})";
    const components::Blueprint* unit = nullptr;
    struct Case {
        const char* what;
        std::map<int, std::string> terrain;
        bool unitsOn7And8;       // units (Allegiance and BehaviourTree) of both sides
        bool enemyObstructionOn12;
        const char* area;
        int hex;
    };
    // The map has hexes 0 to 24, so "north" comes down to 7, 8, 12 and 13 when sorted. Empty, it
    // gives 7; with units on 7 and 8 it gives 12; with an enemy obstruction on 12 as well it gives
    // 13. "south" holds just 7 and 8, so when both are taken the unit falls back to its
    // blueprint's origin in hex 0, or to hex 1 when 0 is impassable.
    const Case cases[] = {
        {"first free hex, ascending", {}, false, false, "north", 7},
        {"units fill two of them", {}, true, false, "north", 12},
        {"an enemy obstruction keeps it out of the first", {}, true, true, "north", 13},
        {"a full area keeps the origin", {}, true, false, "south", 0},
        {"a full area searches from the origin's hex", {{0, R"({"t":3})"}}, true, false, "south", 1},
        {"an unknown area keeps the origin", {}, false, false, "west", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's units, and the two side entities with them, which is why
        // those are added again.
        game.entities.clear();
        for (uint32_t side : {kBlue, kRed})
            game.entities.addComponent(std::make_unique<components::SideComponent>(), side);
        makeWorld(5, 5, c.terrain, areas);
        unit = &landUnit("walker", kBlue);
        if (c.unitsOn7And8) {
            // One unit of each side: for an arrival hex, a friendly unit takes up the room just as
            // an enemy one does.
            occupy<components::BehaviourTreeComponent>(20, 7, kBlue);
            occupy<components::BehaviourTreeComponent>(21, 8, kRed);
        }
        if (c.enemyObstructionOn12)
            occupy<components::ObstructionComponent>(22, 12, kRed);
        // Both the point (9, 9, 9) and kRed have to be ignored. The unit is blue by its blueprint,
        // and if the given side counted, the red obstruction on 12 would be its own and would not
        // push it on to 13.
        const EntityID id = game.spawner.spawnNamed(unit, kNoEntity, SpawnType::Script, ax::Vec3{9, 9, 9}, kRed, c.area);
        ASSERT_NE(id, kNoEntity);
        EXPECT_EQ(hexOf(id), c.hex);
        const ax::Vec3 p = get<components::PositionComponent>(id)->position;
        EXPECT_EQ(p.x, at(c.hex).x);
        EXPECT_EQ(p.y, at(c.hex).y);
    }
}

TEST_F(SpawnerSpawnTest, ArrivalsAtTheEdgeStayOnTheEdgeWhenTheyCan)
{
    // Row 0 (hexes 0 to 6) is impassable; the unit is asked for at hex 3 in it. Hex 13 (row 1,
    // column 6) is the one edge hex within three steps; hexes 10 and 11 are inland.
    std::map<int, std::string> terrain;
    // Impassable hexes along the whole top row, including the one asked for, force a search.
    for (int hex = 0; hex < 7; ++hex)
        terrain[hex] = R"({"t":3})";
    struct Case {
        const char* what;
        std::vector<int> alsoImpassable;
        int hex;
    };
    // Hexes 10 and 11 are nearer to 3 than 13 is, so taking 13 shows that an arrival asked for on
    // the edge prefers the edge over a shorter way. With 13 and 7 closed no edge hex is left in
    // reach, and the inland hex 11 is taken.
    const Case cases[] = {
        {"an edge candidate is taken", {}, 13},
        {"else the first inland candidate found", {13, 7}, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<int, std::string> map = terrain;
        for (int hex : c.alsoImpassable)
            map[hex] = R"({"t":3})";
        makeWorld(7, 4, map);
        const components::Blueprint& unit = landUnit("walker", kBlue, 0.5f);
        const EntityID id = game.spawner.spawn(&unit, kNoEntity, SpawnType::ArmyDeployment, at(3), kBlue);
        ASSERT_NE(id, kNoEntity);
        EXPECT_EQ(hexOf(id), c.hex);
        // The height is worked out anew for the hex found: its ground plus the blueprint's 0.5,
        // not the height of the hex asked for. The unit is not selectable, so it is not pulled
        // down to the ground.
        EXPECT_FLOAT_EQ(get<components::PositionComponent>(id)->position.z, at(c.hex).z + 0.5f)
            << "the blueprint's height above the ground is kept";
    }
}

TEST_F(SpawnerSpawnTest, AWaterHexIsACandidateWhenItsFirstShoreHexIsFree)
{
    // Everything is impassable but Water hex 13 and the Open hexes 19 (its first land neighbour)
    // and 14; the unit is asked for at hex 12, next to 13.
    std::map<int, std::string> terrain;
    for (int hex = 0; hex < 25; ++hex)
        terrain[hex] = R"({"t":3})";
    terrain[13] = R"({"t":2})";
    terrain[14] = "{}";
    terrain[19] = "{}";
    struct Case {
        const char* what;
        std::function<void(SpawnerSpawnTest&)> setUp;
        int hex;
    };
    // With the shore hex 19 free, the water hex 13 is taken. An own obstruction on 19 rules out
    // 13, but the unit may still stand on 19 itself. An enemy obstruction rules out both and
    // leaves 14. An enemy zone over 19 again rules out 13 without keeping the unit off 19.
    const Case cases[] = {
        {"free shore", [](SpawnerSpawnTest&) {}, 13},
        // Any obstruction closes the shore; only another side's keeps a land unit off it too.
        {"an own obstruction on the shore",
            [](SpawnerSpawnTest& t) { t.occupy<components::ObstructionComponent>(40, 19, kBlue); }, 19},
        {"an enemy obstruction on the shore",
            [](SpawnerSpawnTest& t) { t.occupy<components::ObstructionComponent>(40, 19, kRed); }, 14},
        {"the shore in another side's zone",
            [](SpawnerSpawnTest& t) {
                // Stands on hex 24, next to the shore hex 19, so that its zone of control covers
                // 19 without anything standing there.
                t.occupy<components::HitPointsComponent>(41, 24, kRed);
                t.get<components::HitPointsComponent>(41)->c = 1;
                t.get<components::HitPointsComponent>(41)->zoc = true;
                // The unit was written into the store directly, so the zones have to be worked out
                // again before the spawner can see this one.
                t.game.moves.rebuildZones();
            },
            19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.entities.clear();
        for (uint32_t s : {kBlue, kRed})
            game.entities.addComponent(std::make_unique<components::SideComponent>(), s);
        makeWorld(5, 5, terrain);
        // Has to follow makeWorld(), because occupy() takes its positions from the hexes of the
        // new World.
        c.setUp(*this);
        const components::Blueprint& unit = landUnit("walker", kBlue);
        const EntityID id = game.spawner.spawn(&unit, kNoEntity, SpawnType::ArmyDeployment, at(12), kBlue);
        ASSERT_NE(id, kNoEntity);
        EXPECT_EQ(hexOf(id), c.hex);
        // Ending up on water does not by itself link the unit to a parent.
        EXPECT_EQ(get<components::ParentLinkComponent>(id), nullptr) << "no carrier to board";
    }
}

TEST_F(SpawnerSpawnTest, InlandRequestsTakeTheFirstCandidateAndNeverGoFurtherThanThreeSteps)
{
    // Hex 24 of a 7 x 7 map with all hexes within two steps impassable: the ring three steps out.
    std::map<int, std::string> terrain;
    // A plain world of the same size, built just to measure distances: the terrain has to be known
    // before makeWorld() can build the real one.
    vdl::test::WorldFixture probe;
    const auto shape = probe.build(vdl::test::worldText(7, 7));
    for (int hex = 0; hex < 49; ++hex) {
        if (shape->hexAt(24)->distanceTo(*shape->hexAt(hex)) <= 2)
            terrain[hex] = R"({"t":3})";
    }
    makeWorld(7, 7, terrain);
    const components::Blueprint& unit = landUnit("walker", kBlue);
    const EntityID id = game.spawner.spawn(&unit, kNoEntity, SpawnType::ArmyDeployment, at(24), kBlue);
    ASSERT_NE(id, kNoEntity);
    // Every hex within two steps is closed, so three is the nearest distance possible. Which hex
    // of the ring is taken is left open.
    EXPECT_EQ(world->hexAt(24)->distanceTo(*world->hexAt(hexOf(id))), 3);

    // Closes the ring at three steps too. Corners such as hex 0 stay passable but are further
    // away, so the failure that follows shows the search stops at three steps and does not merely
    // run out of open hexes.
    for (int hex = 0; hex < 49; ++hex) {
        if (shape->hexAt(24)->distanceTo(*shape->hexAt(hex)) == 3)
            terrain[hex] = R"({"t":3})";
    }
    makeWorld(7, 7, terrain);
    vdl::test::LogCapture log;
    EXPECT_EQ(game.spawner.spawn(&unit, kNoEntity, SpawnType::ArmyDeployment, at(24), kBlue), kNoEntity);
    EXPECT_TRUE(log.contains(crowdedWarning("walker")));
}

TEST_F(SpawnerSpawnTest, SpawnsKeepTheSidesSpawnedUnitScore)
{
    makeWorld(3, 3);
    struct Case {
        const char* what;
        SpawnType type;
        std::function<void(SpawnerSpawnTest&, components::Blueprint&)> shape;
        uint32_t countedSide; // kNoSide: nothing counted
        bool excluded;
    };
    const auto plain = [](SpawnerSpawnTest&, components::Blueprint&) {};
    // The blueprint is blue and the call passes red, so the counted side tells which one was used:
    // script types count for blue, Rule and ArmyDeployment for red. ScriptWithFlag also marks the
    // unit as excluded from the statistics, and then neither side counts it.
    const Case cases[] = {
        {"script", SpawnType::Script, plain, kBlue, false},
        {"script with flag", SpawnType::ScriptWithFlag, plain, components::kNoSide, true},
        {"at another entity", SpawnType::ScriptAtEntity, plain, kBlue, false},
        {"rule, for the given side", SpawnType::Rule, plain, kRed, false},
        {"army, for the given side", SpawnType::ArmyDeployment, plain, kRed, false},
        {"objective", SpawnType::Script,
            [](SpawnerSpawnTest& t, components::Blueprint& b) { t.give<components::ObjectiveComponent>(b); },
            components::kNoSide, false},
        {"already excluded", SpawnType::Script,
            [](SpawnerSpawnTest&, components::Blueprint& b) {
                // A blueprint hands its components out as const. The cast is allowed because the
                // object itself was made non-const by give().
                const_cast<components::AllegianceComponent*>(b.component<components::AllegianceComponent>())
                    ->excludedFromStats = true;
            },
            components::kNoSide, true},
        {"side without Side", SpawnType::Script,
            [](SpawnerSpawnTest&, components::Blueprint& b) {
                // No entity 9 with a SideComponent exists, so there is no counter to raise; the
                // spawn itself still has to succeed.
                const_cast<components::AllegianceComponent*>(b.component<components::AllegianceComponent>())->side = 9;
            },
            components::kNoSide, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t s : {kBlue, kRed}) {
            // Entities of earlier cases stay in the store, so the counters are set back to 4 and 3
            // for each case instead.
            game.entities.getComponent<components::SideComponent>(s)->spawnedUnitCount = 4;
            game.entities.getComponent<components::SideComponent>(s)->spawnedUnitVictoryPoints = 3;
        }
        components::Blueprint& unit = blueprint("scored");
        give<components::AllegianceComponent>(unit).side = kBlue;
        give<components::VictoryPointsComponent>(unit).value = 2.75f;
        c.shape(*this, unit);
        // The blueprint has no Position and nothing that needs a hex, so the empty point is never
        // searched from.
        const EntityID id = game.spawner.spawn(&unit, kNoEntity, c.type, ax::Vec3{}, kRed);
        ASSERT_NE(id, kNoEntity);
        for (uint32_t s : {kBlue, kRed}) {
            SCOPED_TRACE(s);
            EXPECT_EQ(side(s).spawnedUnitCount, s == c.countedSide ? 5 : 4);
            // The sum is cut to a whole number after adding: 3 + 2.75 = 5.75 becomes 5, while the
            // side that is not counted stays at 3.
            EXPECT_EQ(side(s).spawnedUnitVictoryPoints, s == c.countedSide ? 5 : 3) << "int(3 + 2.75)";
        }
        EXPECT_EQ(get<components::AllegianceComponent>(id)->excludedFromStats, c.excluded);
    }
}

TEST_F(SpawnerSpawnTest, ARemnantWithoutAllegianceJoinsTheGivenSideAtTheGivenPoint)
{
    makeWorld(3, 3);
    components::Blueprint& wreck = blueprint("wreck");
    // Differs from the given point in all three coordinates, so the checks at the end show that
    // the blueprint's Position is not used.
    give<components::PositionComponent>(wreck).position = ax::Vec3{5, 5, 5};
    give<components::VictoryPointsComponent>(wreck).value = 1.5f;
    // Off any round value on purpose: the point must come through unchanged, neither moved to the
    // hex centre nor set to ground height.
    const ax::Vec3 given{1.3f, 0.4f, 0.7f};
    const EntityID id = game.spawner.spawn(&wreck, kNoEntity, SpawnType::Rule, given, kRed);
    ASSERT_NE(id, kNoEntity);
    const auto* allegiance = get<components::AllegianceComponent>(id);
    // The blueprint has no Allegiance, so the spawner has to add one; the checks below fix the
    // values its other fields start with.
    ASSERT_NE(allegiance, nullptr);
    EXPECT_EQ(allegiance->side, kRed);
    EXPECT_FALSE(allegiance->excludedFromStats);
    EXPECT_FALSE(allegiance->inInitialCount);
    EXPECT_EQ(allegiance->sideSpec, nullptr);
    EXPECT_EQ(side(kRed).spawnedUnitCount, 1);
    // Counting starts from 0 here, and 0 + 1.5 is cut to 1.
    EXPECT_EQ(side(kRed).spawnedUnitVictoryPoints, 1);
    EXPECT_EQ(side(kBlue).spawnedUnitCount, 0);
    const ax::Vec3 p = get<components::PositionComponent>(id)->position;
    EXPECT_EQ(p.x, given.x);
    EXPECT_EQ(p.y, given.y);
    EXPECT_EQ(p.z, given.z);
}

TEST_F(SpawnerSpawnTest, ScriptSpawnsOnACarriersWaterHexBoardIt)
{
    struct Case {
        SpawnType type;
        bool boards;
    };
    // Both script types board the carrier standing in the arrival hex; a Rule spawn with the same
    // arguments stays unattached.
    for (const Case& c : {Case{SpawnType::Script, true}, Case{SpawnType::ScriptWithFlag, true}, Case{SpawnType::Rule, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        game.entities.clear();
        for (uint32_t s : {kBlue, kRed})
            game.entities.addComponent(std::make_unique<components::SideComponent>(), s);
        makeWorld(5, 5, {{12, R"({"t":2})"}}, R"(,"areas":{"bay":[12]})");
        // A carrier whose first slot is its own crew's; the second is free.
        occupy<components::ChildLinksComponent>(50, 12, kBlue);
        auto* links = get<components::ChildLinksComponent>(50);
        links->transport = true;
        links->links.resize(2);
        // Slot 0 keeps its default and counts as permanent, reserved for the carrier's own child,
        // so a passenger must pass over it even though it is empty. Only slot 1 may take one.
        links->links[1].permanent = false;
        const components::Blueprint& unit = landUnit("walker", kBlue);

        const EntityID id = game.spawner.spawnNamed(&unit, kNoEntity, c.type, at(12), kBlue, "bay");
        ASSERT_NE(id, kNoEntity);
        // Fetched again because the spawn has added components to the store since the first
        // lookup.
        links = get<components::ChildLinksComponent>(50);
        EXPECT_EQ(links->links[0].entity, kNoEntity);
        // Boarding links both ways: the carrier's slot names the unit, and the unit's ParentLink
        // names the carrier. A spawn that does not board must leave both untouched.
        EXPECT_EQ(links->links[1].entity, c.boards ? id : kNoEntity);
        const auto* parent = get<components::ParentLinkComponent>(id);
        EXPECT_EQ(parent != nullptr, c.boards);
        if (parent != nullptr) {
            EXPECT_EQ(parent->parent, 50u);
        }
    }
}

TEST_F(SpawnerSpawnTest, SpawnedUnitsAreSetOnTheGroundUnlessTheyFlyOrFireIndirectly)
{
    makeWorld(4, 4, {{5, R"({"e":1})"}, {6, R"({"e":1})"}});
    // If the ground here were at 0, grounding could not be told from a height that was never set.
    ASSERT_GT(at(5).z, 0.0f);
    staticmodel::RangedWeaponSpec mortar;
    mortar.indirectFire = staticmodel::IndirectFireMode::OverUnits;
    struct Case {
        const char* what;
        std::function<void(SpawnerSpawnTest&, components::Blueprint&)> shape;
        bool grounded;
    };
    // Being selectable or giving cover puts a piece on the ground. Moving by air or having a
    // weapon with indirect fire cancels that for a selectable one, and a piece with none of these
    // keeps the height it was given.
    const Case cases[] = {
        {"plain piece", [](SpawnerSpawnTest&, components::Blueprint&) {}, false},
        {"selectable", [](SpawnerSpawnTest& t, components::Blueprint& b) { t.give<components::SelectableComponent>(b); }, true},
        {"cover", [](SpawnerSpawnTest& t, components::Blueprint& b) { t.give<components::CoverComponent>(b); }, true},
        {"selectable aircraft",
            [](SpawnerSpawnTest& t, components::Blueprint& b) {
                t.give<components::SelectableComponent>(b);
                t.give<components::MobilityComponent>(b).ability = &t.game.air;
            },
            false},
        {"selectable land unit",
            [](SpawnerSpawnTest& t, components::Blueprint& b) {
                t.give<components::SelectableComponent>(b);
                t.give<components::MobilityComponent>(b).ability = &t.game.land;
            },
            true},
        {"selectable mortar",
            [&mortar](SpawnerSpawnTest& t, components::Blueprint& b) {
                t.give<components::SelectableComponent>(b);
                t.give<components::RangedWeaponComponent>(b).links.resize(1);
                const_cast<components::RangedWeaponComponent*>(b.component<components::RangedWeaponComponent>())
                    ->links[0].weapon = &mortar;
            },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        components::Blueprint& piece = blueprint("piece");
        give<components::PositionComponent>(piece).position = ax::Vec3{0, 0, 7};
        c.shape(*this, piece);
        ax::Vec3 given = at(5);
        // Differs from the blueprint's 7, so a result of 9 shows that an ungrounded piece takes
        // the height from the call and not from its blueprint.
        given.z = 9.0f;
        const EntityID id = game.spawner.spawn(&piece, kNoEntity, SpawnType::ArmyDeployment, given, kBlue);
        ASSERT_NE(id, kNoEntity);
        EXPECT_EQ(get<components::PositionComponent>(id)->position.z, c.grounded ? at(5).z : 9.0f);
    }
}

TEST_F(SpawnerSpawnTest, ScriptSpawnsIntoAnAreaFaceItsArrivalPoint)
{
    // Points whose names share the area's name without its last character, in the arrival hex:
    // the last by identifier sets the facing. "south" does not match; "north-far" is elsewhere.
    makeWorld(5, 5, {}, R"(,"areas":{"north1":[12],"north2":[7]},"dep":[
        {"id":3,"n":"north-flag","pos":[2.3094,2],"f":[1,0]},
        {"id":1,"n":"north-other","pos":[2.3094,2],"f":[0,-1]},
        {"id":5,"n":"south","pos":[2.3094,2],"f":[-1,0]},
        {"id":9,"n":"north-far","pos":[0,0],"f":[0.5,0.5]}])");
    components::Blueprint& unit = landUnit("walker", kBlue);
    give<components::FacingComponent>(unit).direction = ax::Vec2{0, 1};

    // "north1" without its last character is "north", which fits points 1, 3 and 9. Point 9 lies
    // in another hex, and of the other two the higher identifier wins although it is listed first,
    // so the facing is that of point 3.
    const EntityID arrived = game.spawner.spawnNamed(&unit, kNoEntity, SpawnType::Script, ax::Vec3{}, kBlue, "north1");
    ASSERT_EQ(hexOf(arrived), 12);
    EXPECT_EQ(get<components::FacingComponent>(arrived)->direction, (ax::Vec2{1, 0}));

    // "north2" is cut to the same "north", but none of the matching points lies in hex 7, so the
    // blueprint's own direction stays.
    const EntityID elsewhere = game.spawner.spawnNamed(&unit, kNoEntity, SpawnType::Script, ax::Vec3{}, kBlue, "north2");
    ASSERT_EQ(hexOf(elsewhere), 7);
    EXPECT_EQ(get<components::FacingComponent>(elsewhere)->direction, (ax::Vec2{0, 1})) << "no point in that hex";

    // The hex is the one where points 1 and 3 lie, but without an area name there is nothing to
    // match them by.
    const EntityID deployed = game.spawner.spawn(&unit, kNoEntity, SpawnType::ArmyDeployment, at(12), kBlue);
    EXPECT_EQ(get<components::FacingComponent>(deployed)->direction, (ax::Vec2{0, 1})) << "no area name, no facing";
}

TEST_F(SpawnerSpawnTest, ASpawnAtAnEntityUsesTheBlueprintsSide)
{
    makeWorld(5, 5);
    occupy<components::ObstructionComponent>(30, 12, kRed);
    const components::Blueprint& redUnit = landUnit("red-walker", kRed);
    // The obstruction on 12 is red like the blueprint, and the call passes blue. Had the given
    // side been used, the obstruction would have been an enemy's and the unit would not have been
    // allowed to stay on 12.
    const EntityID id = game.spawner.spawn(&redUnit, kNoEntity, SpawnType::ScriptAtEntity, at(12), kBlue);
    EXPECT_EQ(hexOf(id), 12) << "its own side's obstruction does not keep it out";
    EXPECT_EQ(side(kRed).spawnedUnitCount, 1);
    EXPECT_EQ(spawned, (std::vector<std::pair<uint32_t, uint32_t>>{{id, 7u}}));
}

TEST_F(SpawnerSpawnTest, SpawnedEntitiesGetTheirPermanentChildrenAndWeaponGroups)
{
    makeWorld(5, 5);
    // An existing gun in the first slot; the slot past the end is reported.
    auto gunWeapons = std::make_unique<components::RangedWeaponComponent>();
    // Two weapons whose groups start out as 0 and 3, so a later value of 1 in both must have been
    // written by the spawner.
    gunWeapons->links.resize(2);
    gunWeapons->links[1].g = 3;
    game.entities.addComponent(std::move(gunWeapons), 60);
    components::Blueprint& battery = blueprint("battery");
    give<components::PositionComponent>(battery);
    auto& slots = give<components::ChildLinksComponent>(battery);
    slots.links.resize(3);
    // An occupied slot: the blueprint names a crew for index 0 too, but the spawner must not
    // replace the entity already there.
    slots.links[0].entity = 60;
    give<components::RangedWeaponComponent>(battery).gc = 2;
    // Index 1 is the one slot to fill. Index 3 lies past the three slots and is reported, and slot
    // 2 has no child named for it and stays empty.
    battery.setChildren({{0, "crew"}, {1, "crew"}, {3, "crew"}});

    vdl::test::LogCapture log;
    const EntityID id = game.spawner.spawn(&battery, kNoEntity, SpawnType::ArmyDeployment, at(12), kBlue);
    ASSERT_NE(id, kNoEntity);
    EXPECT_TRUE(log.contains(fmt::format("Entity {}: Blueprint 'battery' expects childLink index 3, but only have 3", id)))
        << ::testing::PrintToString(log.lines());
    const auto* links = get<components::ChildLinksComponent>(id);
    EXPECT_EQ(links->links[0].entity, 60u) << "an existing child is left alone";
    const EntityID crew = links->links[1].entity;
    ASSERT_TRUE(game.entities.exists(crew));
    EXPECT_EQ(get<components::ParentLinkComponent>(crew)->parent, id);
    // The crew blueprint stands at the origin, so equal positions show that a child is moved to
    // its parent.
    EXPECT_EQ(get<components::PositionComponent>(crew)->position, get<components::PositionComponent>(id)->position);
    EXPECT_EQ(links->links[2].entity, kNoEntity) << "no child named for the slot";
    // Entity 60 was not created by this spawn, yet its weapons are regrouped: the fix goes by what
    // the slots hold, not by what was just made.
    for (const auto& weapon : get<components::RangedWeaponComponent>(60)->links)
        EXPECT_EQ(weapon.g, 1) << "two weapon groups: the children's weapons join group 1";
    EXPECT_EQ(std::count_if(spawned.begin(), spawned.end(), [&](const auto& e) { return e.first == crew; }), 0)
        << "children get no EntitySpawned";
}

TEST_F(SpawnerSpawnTest, AnIdentifierThatCannotBeCreatedStillGetsItsChildren)
{
    makeWorld(5, 5);
    components::Blueprint& carrier = blueprint("carrier-code");
    give<components::ChildLinksComponent>(carrier).links.resize(1);
    carrier.setChildren({{0, "crew"}});
    // Entity 70 is set up by hand with a blueprint and an empty slot, so that the spawn below
    // fails because its identifier is taken.
    ASSERT_TRUE(game.entities.createEntityWithId(70, 0));
    game.entities.setBlueprint(70, &carrier);
    // A clone gives the entity slots of its own; filling them must not write into the blueprint.
    game.entities.addComponent(carrier.component(ComponentType::ChildLinks)->clone(), 70);
    const size_t before = game.entities.size();

    vdl::test::LogCapture log;
    // The failure is logged and no event is raised, but the identifier still comes back and the
    // missing child is still made. Callers cannot read success from the return value.
    EXPECT_EQ(game.spawner.spawn(&carrier, 70, SpawnType::ArmyDeployment, at(12), kBlue), 70u);
    EXPECT_TRUE(log.contains("spawn of entity 70 failed"));
    EXPECT_TRUE(spawned.empty());
    EXPECT_EQ(game.entities.size(), before + 1) << "only the missing child";
    EXPECT_TRUE(game.entities.exists(get<components::ChildLinksComponent>(70)->links[0].entity));

    // A script may not take an automatic identifier. (A script spawn without an arrival area
    // starts from the blueprint's Position, so the carrier gets one.)
    give<components::PositionComponent>(carrier).position = at(12);
    // Here too the identifier is returned although no such entity exists afterwards.
    EXPECT_EQ(game.spawner.spawn(&carrier, kFirstNormalId + 100, SpawnType::Script, at(12), kBlue), kFirstNormalId + 100);
    EXPECT_FALSE(game.entities.exists(kFirstNormalId + 100));
}

TEST_F(SpawnerSpawnTest, ChildrenMadeForAMorphAreAnnounced)
{
    makeWorld(3, 3);
    std::vector<uint32_t> announced;
    game.events.subscribe(scripting::EventTypeId::SpawnedOnMorph, this, [&](uint32_t child) { announced.push_back(child); });
    components::Blueprint& morphed = blueprint("morphed");
    give<components::ChildLinksComponent>(morphed).links.resize(2);
    morphed.setChildren({{0, "crew"}, {1, "crew"}});
    // The two parents get their slots directly, without spawn(), because this test calls
    // spawnChildren() itself.
    for (EntityID id : {80u, 81u})
        game.entities.addComponent(morphed.component(ComponentType::ChildLinks)->clone(), id);

    game.spawner.spawnChildren(80, SpawnType::Morph, &morphed);
    const auto& links = get<components::ChildLinksComponent>(80)->links;
    // One announcement per child, in the order of the slots.
    EXPECT_EQ(announced, (std::vector<uint32_t>{links[0].entity, links[1].entity}));
    game.spawner.spawnChildren(80, SpawnType::Morph, &morphed);
    EXPECT_EQ(announced.size(), 2u) << "children in place are not made again";
    // The children of 81 are made all the same, as the last check shows; it is just the
    // announcement that is left out.
    game.spawner.spawnChildren(81, SpawnType::ScenarioState, &morphed);
    EXPECT_EQ(announced.size(), 2u) << "only a morph announces its children";
    EXPECT_TRUE(game.entities.exists(get<components::ChildLinksComponent>(81)->links[1].entity));
}

TEST_F(SpawnerSpawnTest, PostLoadSetsStaticPiecesOnTheGroundAndFixesWeaponGroups)
{
    makeWorld(4, 4, {{5, R"({"e":1})"}, {6, R"({"e":1})"}});
    const float ground = at(5).z;
    ASSERT_GT(ground, 0.0f);
    // Puts a component on hex 5 at height 9, well away from the ground, so that a piece set down
    // by postLoad() can be told from one left alone.
    const auto piece = [&](EntityID id, auto component) {
        ax::Vec3 p = at(5);
        p.z = 9.0f;
        auto position = std::make_unique<components::PositionComponent>();
        position->position = p;
        game.entities.addComponent(std::move(position), id);
        game.entities.addComponent(std::move(component), id);
    };
    piece(20, std::make_unique<components::CoverComponent>());
    piece(21, std::make_unique<components::ControlPointComponent>());
    piece(22, std::make_unique<components::BridgeComponent>());
    piece(23, std::make_unique<components::SelectableComponent>());

    // Gun groups: 30 has two weapon groups and a permanent child 31 and a passenger 32; 33 has one
    // group and a permanent child 34.
    const auto gun = [&](EntityID id, int32_t group) {
        // The first weapon keeps the default group 0 and the second gets `group`, so an untouched
        // child made with 3 reads back as 0 and 3.
        auto weapons = std::make_unique<components::RangedWeaponComponent>();
        weapons->links.resize(2);
        weapons->links[1].g = group;
        game.entities.addComponent(std::move(weapons), id);
    };
    // A carrier is itself a gun, with the given number of weapon groups and one slot per child;
    // the flag says whether that slot is permanent.
    const auto carrier = [&](EntityID id, int32_t groups, std::vector<std::pair<EntityID, bool>> children) {
        gun(id, 0);
        get<components::RangedWeaponComponent>(id)->gc = groups;
        auto links = std::make_unique<components::ChildLinksComponent>();
        for (const auto& [child, permanent] : children) {
            links->links.emplace_back();
            links->links.back().entity = child;
            links->links.back().permanent = permanent;
        }
        game.entities.addComponent(std::move(links), id);
    };
    for (EntityID id : {31u, 32u, 34u})
        gun(id, 3);
    carrier(30, 2, {{31, true}, {32, false}});
    carrier(33, 1, {{34, true}});

    // One call does both jobs checked below: it sets static pieces on the ground and sorts out the
    // weapon groups of children.
    game.spawner.postLoad(SpawnType::SavedGame, *world);
    for (EntityID id : {20u, 21u, 22u})
        EXPECT_EQ(get<components::PositionComponent>(id)->position.z, ground) << id;
    // Differs from a fresh spawn, which does set a selectable piece on the ground: a loaded unit
    // keeps the height it was saved with.
    EXPECT_EQ(get<components::PositionComponent>(23)->position.z, 9.0f) << "units are not static pieces";
    const auto groups = [&](EntityID id) {
        std::vector<int32_t> found;
        for (const auto& weapon : get<components::RangedWeaponComponent>(id)->links)
            found.push_back(weapon.g);
        return found;
    };
    // Both weapons move to group 1, including the one that was in group 0. This takes a parent
    // with two groups and a permanent slot: 32 fails the second condition and 34 the first, so
    // they keep 0 and 3.
    EXPECT_EQ(groups(31), (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(groups(32), (std::vector<int32_t>{0, 3})) << "a passenger keeps its groups";
    EXPECT_EQ(groups(34), (std::vector<int32_t>{0, 3})) << "one weapon group: nothing to fix";
}

} // namespace
