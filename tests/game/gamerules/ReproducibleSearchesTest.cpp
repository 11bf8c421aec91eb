// Sight lines and path searches must give the same answers on every machine and after every
// change of their inner data structures: peers replay each other's battles. Each case digests a
// large set of results (every sight line from several hexes, every node of many searches, with
// costs, flags, parents and the hexes each line crosses) on the sample battle's map and on
// generated maps, and compares the digest with the value recorded when the searches were written.
#include "gamerules/EnemyDistanceCache.h"
#include "gamerules/HexPaths.h"
#include "gamerules/LineOfSight.h"

#include "components/MobilityComponent.h"
#include "components/QualityComponent.h"
#include "components/RemnantComponent.h"
#include "components/SightBlockComponent.h"
#include "game/logic/GeneratedWorld.h"
#include "game/logic/RulesFixture.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using gamerules::LineOfSightRule;
using vdl::test::Digest;

using vdl::test::kBlue;
using vdl::test::kRed;

// Reads a whole file below the folder named by VANDREL_RESOURCE_DIR, or below the working
// directory when the variable is not set. A file that cannot be opened gives an empty string and
// no error here, so callers notice it only when they build something from the text.
std::string resourceText(const std::string& relativePath)
{
    // getenv returns null for an unset variable, and a std::string must not be built from null,
    // hence the test below.
    const char* root = std::getenv("VANDREL_RESOURCE_DIR");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/" + relativePath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string sampleWorldText()
{
    return resourceText("data/data-packs/core/scenarios/standard/quatre-bras/world.json");
}

// One map with the digests recorded for it, one digest for each TEST_P below. The text is a
// function pointer, so a map is read or generated when a test calls it and not while kMaps is
// initialised at program start.
struct MapCase {
    const char* name;
    std::string (*text)();
    uint64_t sight;    // standard rule: every line from a few hexes, with and without low blocks and smoke
    uint64_t sight3D;  // the same with the 3D rule
    uint64_t paths;    // shortest paths of three unit types, with and without the bonus far from enemies
    uint64_t goals;    // first goals and rout searches
};

std::string generated40x30() { return vdl::test::generatedWorldText(40, 30, 7); }
std::string generated25x25() { return vdl::test::generatedWorldText(25, 25, 1815); }

// The recorded values cover the tests' own choices as well as the searches: the seeds, the number
// of hexes drawn, the limits tried and what each addNode writes. Changing any of these changes
// what is digested even when every search still answers the same. A mismatch says that some result
// differs, not which one.
const MapCase kMaps[] = {
    {"sample battle", sampleWorldText, 2675377908694565534u, 6160216995190418792u, 3389527417372111897u,
        15358910493445310543u},
    {"generated 40 x 30", generated40x30, 13903450549826848200u, 2827823928375084488u, 12334346642016552331u,
        18277679406198205135u},
    {"generated 25 x 25", generated25x25, 4835383485560305841u, 9950827563435439665u, 1586658365227946452u,
        7256994645714495311u},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in MapCase's namespace.
// Without it a failing case would print the struct's raw bytes instead of the map's name.
void PrintTo(const MapCase& map, std::ostream* out)
{
    *out << map.name;
}

// Hexes drawn from a fixed generator (raw outputs only, so every library draws the same).
std::vector<int32_t> someHexes(int32_t hexCount, uint32_t seed, int count)
{
    std::mt19937 random(seed);
    std::vector<int32_t> hexes;
    // The remainder lies between 0 and hexCount - 1, so hexCount must be above zero. The same hex
    // may be drawn more than once, and callers have to accept that.
    for (int i = 0; i < count; ++i)
        hexes.push_back(static_cast<int32_t>(random() % static_cast<uint32_t>(hexCount)));
    return hexes;
}

// Soldiers of both sides, sight blocks (solid and low) and smoke, the same for every run.
template <typename Battle>
void populate(Battle& battle, int32_t hexCount)
{
    // The draws are handed out by index: 0 to 11 to soldiers, 12 to 19 to sight blocks, 20 to 23
    // to smoke. The ids follow the same order from 1000, so the last smoke remnant is 1023. Since
    // draws can repeat, several of these entities may share a hex.
    const std::vector<int32_t> hexes = someHexes(hexCount, 99, 40);
    state::EntityID id = 1000;
    for (int i = 0; i < 12; ++i) {
        battle.unitAt(id, hexes[static_cast<size_t>(i)], i % 2 == 0 ? kBlue : kRed);
        // The word template is needed because Battle is a template parameter: without it the
        // compiler would read the < after add as a comparison.
        auto& hp = battle.template add<components::HitPointsComponent>(id);
        hp.c = 4;
        hp.zoc = true;
        ++id;
    }
    for (int i = 12; i < 20; ++i) {
        battle.placeAt(id, hexes[static_cast<size_t>(i)]);
        // Even indices get 1 and odd ones 0, four of each, so both kinds of block stand on the map
        // under every setting that sightDigest tries.
        battle.template add<components::SightBlockComponent>(id).value = i % 2 == 0 ? 1u : 0u;
        ++id;
    }
    for (int i = 20; i < 24; ++i) {
        battle.placeAt(id, hexes[static_cast<size_t>(i)]);
        battle.template add<components::RemnantComponent>(id).smoke = true;
        ++id;
    }
    // The components above were written one by one, so the position info is told that it is out of
    // date before the first sight line or search asks it anything.
    battle.positions.markDirty();
}

// Every line from a few hexes (at their own level and one level up) to every hex, under each
// combination of low blocks and smoke, and the hexes a few lines cross.
template <typename Positions>
uint64_t sightDigest(const staticmodel::Mod& mod, const staticmodel::World& world, const state::EntityManager& entities,
    Positions& positions)
{
    Digest digest;
    const int32_t count = world.hexCount();
    // Six drawn hexes plus the first and the last of the numbering make eight origins. With two
    // settings for low blocks and two for smoke, every hex is the target of 2 * 2 * 8 = 32 lines.
    std::vector<int32_t> origins = someHexes(count, 5, 6);
    origins.push_back(0);
    origins.push_back(count - 1);
    for (const auto lowBlocks : {gamerules::LowSightBlocks::Ignored, gamerules::LowSightBlocks::Counted}) {
        for (const auto smoke : {gamerules::Smoke::Ignored, gamerules::Smoke::Noted}) {
            gamerules::ScopedLineOfSightRule rule(mod, world, entities, positions, lowBlocks, smoke);
            for (size_t o = 0; o < origins.size(); ++o) {
                const int32_t from = origins[o];
                // Each origin is tried at one level only: those at index 0, 3 and 6 one level
                // above their hex, the others at its height. Index 6 is hex 0, the first one
                // appended after the six draws.
                const int32_t fromLevel = world.hexAt(from)->height() + (o % 3 == 0 ? 1 : 0);
                for (int32_t to = 0; to < count; ++to) {
                    const bool clear =
                        LineOfSightRule::traceBetweenHexes(world, from, fromLevel, to, world.hexAt(to)->height(), *rule);
                    // Bit 0 holds the clear line and bit 1 the smoke, so a clear line through
                    // smoke adds 3 and a blocked one without smoke adds 0. The smoke is read
                    // straight after its own trace because one rule object serves all lines of a
                    // combination.
                    digest.add(int64_t{clear} | (int64_t{rule->crossesSmoke()} << 1));
                }
            }
        }
    }
    // The 80 draws are used in pairs, (0, 1), (2, 3) and so on, which gives 40 lines. Both ends
    // are at level 0 whatever the height of their hexes, and a plain trace collects the hexes
    // instead of a rule judging them.
    const std::vector<int32_t> ends = someHexes(count, 17, 80);
    for (size_t i = 0; i + 1 < ends.size(); i += 2) {
        gamerules::LineOfSightTrace trace;
        digest.add(int64_t{LineOfSightRule::traceBetweenHexes(world, ends[i], 0, ends[i + 1], 0, trace)});
        for (int32_t hex : trace.hexes())
            digest.add(int64_t{hex});
    }
    return digest.value();
}

// Writes down one node of a standard search. The shift binds tighter than the |, so each flag has
// a bit of its own: a stopped node that is a goal, with the other two flags unset, adds 1 + 4 = 5.
void addNode(Digest& digest, const gamerules::StandardHexPath& node)
{
    digest.add(int64_t{node.hex()});
    digest.add(node.cost());
    digest.add(int64_t{node.isStopped()} | int64_t{node.mayStop()} << 1 | int64_t{node.isGoal()} << 2 |
        int64_t{node.isNearEnemy()} << 3);
    digest.add(static_cast<int64_t>(node.stepAction()));
    // A node without a parent adds -1, which is no hex number and so cannot be taken for a parent
    // on hex 0.
    digest.add(int64_t{node.parent() ? node.parent()->hex() : -1});
    digest.add(int64_t{node.stepCount()});
}

// The overload for rout and evade searches, chosen by the node's type. It notes safety where the
// other notes the goal, and the whole route from build() in place of the parent and the step
// count.
void addNode(Digest& digest, const gamerules::RoutEvadeHexPath& node)
{
    digest.add(int64_t{node.hex()});
    digest.add(node.cost());
    digest.add(int64_t{node.isStopped()} | int64_t{node.mayStop()} << 1 | int64_t{node.isSafe()} << 2);
    digest.add(static_cast<int64_t>(node.stepAction()));
    for (int32_t hex : node.build())
        digest.add(int64_t{hex});
}

// Digests every node a search returned. An unordered_map's iteration order differs between
// standard libraries, so the keys are copied out and sorted first; otherwise equal results could
// give different digests.
template <typename Node>
void addNodes(Digest& digest, const std::unordered_map<int32_t, std::shared_ptr<Node>>& nodes)
{
    std::vector<int32_t> hexes;
    for (const auto& entry : nodes)
        hexes.push_back(entry.first);
    std::sort(hexes.begin(), hexes.end());
    // The count goes in first, so a search that reached nothing still leaves its mark and the
    // nodes of neighbouring searches do not run together.
    digest.add(static_cast<int64_t>(hexes.size()));
    for (int32_t hex : hexes)
        addNode(digest, *nodes.at(hex));
}

// Builds the path requests for one battle. The requests get a pointer to the mobility member and
// to parts of the battle, so both must outlive every request made here.
struct SearchCase {
    vdl::test::RulesBattle& battle;
    components::MobilityComponent mobility;

    std::array<const staticmodel::HexSideTerrain*, 14> sideTerrains()
    {
        std::array<const staticmodel::HexSideTerrain*, 14> records{};
        // The enum's values 0 to 13 serve as the array's indices, so each record sits at the
        // position of its own type.
        for (int t = 0; t < 14; ++t)
            records[static_cast<size_t>(t)] =
                battle.mod().hexSideTerrains().get(static_cast<staticmodel::HexSideTerrainType>(t));
        return records;
    }
    std::unique_ptr<gamerules::HexPathRequest> request(const char* type, float limit, ai::EnemyDistanceCache* distances)
    {
        auto made = std::make_unique<gamerules::HexPathRequest>(&battle.land, battle.world.get(),
            battle.entities.getComponent<components::SideComponent>(kBlue), &mobility, battle.type(type), distances,
            kBlue, battle.mod().getUphillCost(), battle.mod().getDownhillCost(), 0, nullptr, 0, 4, nullptr, nullptr,
            true, sideTerrains(), nullptr);
        // The limit is not a constructor argument and is set afterwards. The bonus, enemy radius
        // and goal hexes are likewise left to the caller, before the search starts.
        made->limit = limit;
        return made;
    }
};

// A battle on a map built with another mod than the rule tests' (the 3D sight rule).
struct Battle3D {
    Battle3D(const staticmodel::Mod& mod, const staticmodel::World& world) : positions(entities, mod), world(world) {}
    template <typename C>
    C& add(state::EntityID id)
    {
        // The store takes ownership of the new component, so the reference to return is fetched
        // from the store again.
        entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }
    void placeAt(state::EntityID id, int hex)
    {
        const staticmodel::Hex* cell = world.hexAt(hex);
        add<components::PositionComponent>(id).position = ax::Vec3{cell->centre().x, cell->centre().y, cell->z()};
    }
    void unitAt(state::EntityID id, int hex, uint32_t side)
    {
        placeAt(id, hex);
        add<components::AllegianceComponent>(id).side = side;
    }
    state::EntityManager entities;
    // Members are initialised in the order of their declaration, and this one is built from the
    // entities, so it must stay below them.
    logic::PositionInfo positions;
    const staticmodel::World& world;
};

struct ReproducibleSearchesTest : ::testing::TestWithParam<MapCase> {};

TEST_P(ReproducibleSearchesTest, SightLinesOfTheStandardRule)
{
    vdl::test::RulesBattle battle(GetParam().text());
    ASSERT_TRUE(battle.world);
    populate(battle, battle.world->hexCount());
    EXPECT_EQ(sightDigest(battle.mod(), *battle.world, battle.entities, battle.positions), GetParam().sight);
}

TEST_P(ReproducibleSearchesTest, SightLinesOfThe3DRule)
{
    std::string mod = resourceText("data/mod.json");
    mod.insert(mod.find('{') + 1, "\"use3DLineOfSight\": true,");
    vdl::test::ModText text(mod);
    vdl::test::ModFixture fixture(text.path());
    // Guards the digest's meaning: were the inserted setting not taken up, the lines would be
    // traced under the wrong rule and the mismatch would look like a changed search.
    ASSERT_TRUE(fixture.mod.uses3DLineOfSight());
    staticmodel::StaticItemSpecManager staticItems;
    staticmodel::WorldBuilder builder(fixture.mod, staticItems);
    std::string worldText = GetParam().text();
    auto world = builder.build(worldText, "reproducible.json");
    ASSERT_TRUE(world);
    Battle3D battle(fixture.mod, *world);
    // Battle3D's constructor does not connect the store to the positions and the map, so that is
    // done here, before populate adds anything.
    battle.entities.setPositionInfo(battle.positions);
    battle.entities.attachWorld(*world);
    populate(battle, world->hexCount());
    EXPECT_EQ(sightDigest(fixture.mod, *world, battle.entities, battle.positions), GetParam().sight3D);
}

TEST_P(ReproducibleSearchesTest, ShortestPaths)
{
    vdl::test::RulesBattle battle(GetParam().text());
    ASSERT_TRUE(battle.world);
    // Each request looks up blue's SideComponent, so the sides are made before the first one is
    // built.
    battle.makeSides({kBlue, kRed});
    populate(battle, battle.world->hexCount());
    SearchCase search{battle, {}};
    ai::EnemyDistanceCache distances(battle.entities, *battle.world, kBlue, true);
    Digest digest;
    // Three types, five starts, five limits and two bonus settings make 150 searches for each map.
    // The seed is fixed, so every type starts from the same five hexes.
    for (const char* type : {"infantry", "cavalry", "artillery"}) {
        for (int32_t start : someHexes(battle.world->hexCount(), 23, 5)) {
            for (const float limit : {-1.0f, 0.5f, 3.0f, 8.0f, 16.0f}) {
                for (const bool bonus : {false, true}) {
                    auto request = search.request(type, limit, bonus ? &distances : nullptr);
                    if (bonus) {
                        request->bonus = 2.0f;
                        request->enemyRadius = 3;
                    }
                    // The start node is given a raw pointer to the request, which therefore stays
                    // alive until all nodes are digested.
                    addNodes(digest, gamerules::HexSearch::shortestPaths(
                                         gamerules::StandardHexPath::create(start, request.get()), *battle.world));
                }
            }
        }
    }
    EXPECT_EQ(digest.value(), GetParam().paths);
}

TEST_P(ReproducibleSearchesTest, FirstGoalsAndFlight)
{
    vdl::test::RulesBattle battle(GetParam().text());
    ASSERT_TRUE(battle.world);
    battle.makeSides({kBlue, kRed});
    populate(battle, battle.world->hexCount());
    SearchCase search{battle, {}};
    const int32_t count = battle.world->hexCount();
    const std::vector<int32_t> hexes = someHexes(count, 31, 60);
    Digest digest;
    // The 60 draws are taken in groups of four: the start, two goals and one that only the second
    // loop uses. That makes 15 searches, 8 of them with cavalry (i = 0, 8, up to 56) and 7 with
    // infantry.
    for (size_t i = 0; i + 3 < hexes.size(); i += 4) {
        auto request = search.request(i % 8 == 0 ? "cavalry" : "infantry", 60.0f, nullptr);
        request->goalHexes = {hexes[i + 1], hexes[i + 2]};
        const auto goal =
            gamerules::HexSearch::firstGoal(gamerules::StandardHexPath::create(hexes[i], request.get()), *battle.world);
        // Whether a goal was found is digested in either case, so a goal that becomes unreachable
        // changes the value too.
        digest.add(int64_t{goal != nullptr});
        if (goal) {
            addNode(digest, *goal);
            for (int32_t hex : goal->build())
                digest.add(int64_t{hex});
        }
    }
    ai::EnemyDistanceCache seen(battle.entities, *battle.world, kBlue, false);
    components::QualityComponent leader;
    leader.l = true;
    for (size_t i = 0; i + 3 < hexes.size(); i += 4) {
        gamerules::RoutEvadeRequest rout(&battle.land, battle.world.get(),
            battle.entities.getComponent<components::SideComponent>(kBlue), battle.type("infantry"), &seen, kBlue, 2,
            i % 8 == 0 ? &leader : nullptr, 0, 4, nullptr, nullptr, nullptr, &battle.positions, &battle.entities);
        rout.limit = static_cast<float>(2 + i % 4);
        // The same groups of four get other roles here: start, threat, forbidden hex and excluded
        // hex.
        rout.threatHex = hexes[i + 1];
        rout.forbiddenHexes = {hexes[i + 2]};
        rout.excludedHexes = {hexes[i + 3]};
        const auto start = gamerules::RoutEvadeHexPath::create(hexes[i], &rout);
        const auto safe = gamerules::HexSearch::firstGoal(start, *battle.world);
        digest.add(int64_t{safe != nullptr});
        if (safe)
            addNode(digest, *safe);
        // The full search uses the same request but gets a start node of its own, not the one the
        // search for safety began with.
        addNodes(digest, gamerules::HexSearch::shortestPaths(gamerules::RoutEvadeHexPath::create(hexes[i], &rout), *battle.world));
    }
    EXPECT_EQ(digest.value(), GetParam().goals);
}

INSTANTIATE_TEST_SUITE_P(Maps, ReproducibleSearchesTest, ::testing::ValuesIn(kMaps),
    [](const ::testing::TestParamInfo<MapCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must
        // differ from each other. So "generated 40 x 30" becomes "generated_40_x_30".
        std::string name = info.param.name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may hold.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

} // namespace
