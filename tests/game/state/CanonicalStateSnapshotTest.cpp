#include "state/CanonicalStateSnapshot.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "gamerules/Die.h"
#include "state/EntityManager.h"
#include "staticmodel/MapGrid.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace state;
using components::BuffComponent;

namespace {

// A state to snapshot: the store, a 4 x 3 map and the die.
struct Game {
    EntityManager entities;
    staticmodel::MapGrid grid{4, 3};
    gamerules::Die die;
    std::vector<std::unique_ptr<components::Blueprint>> blueprints;

    components::TurnCounterComponent& turnCounter()
    {
        const EntityID id = entities.createEntity(false);
        entities.addComponent(std::make_unique<components::TurnCounterComponent>(), id);
        return *entities.getComponent<components::TurnCounterComponent>(id);
    }
    template <typename T>
    T& add(EntityID id)
    {
        if (!entities.exists(id))
            entities.createEntityWithId(id, 1);
        entities.addComponent(std::make_unique<T>(), id);
        return *entities.getComponent<T>(id);
    }
    // An entity with Allegiance to `side` and HitPoints c, f.
    components::HitPointsComponent& unit(EntityID id, uint32_t side, uint32_t c, uint32_t f)
    {
        add<components::AllegianceComponent>(id).side = side;
        auto& hitPoints = add<components::HitPointsComponent>(id);
        hitPoints.c = c;
        hitPoints.f = f;
        return hitPoints;
    }
    void position(EntityID id, float x, float y, float z = 0.0f) { add<components::PositionComponent>(id).position = {x, y, z}; }
    void buffs(EntityID id, std::vector<std::pair<int, int32_t>> entries)
    {
        auto& buff = add<BuffComponent>(id);
        for (const auto& [type, value] : entries)
            buff.buffs.push_back({static_cast<staticmodel::BuffType>(type), value});
    }
    void blueprint(EntityID id, const std::string& name)
    {
        blueprints.push_back(std::make_unique<components::Blueprint>(name, true));
        entities.setBlueprint(id, blueprints.back().get());
    }
    std::string text()
    {
        std::string snapshot = "left over";
        EXPECT_TRUE(CanonicalStateSnapshot::text(entities, grid, die.stateText(), snapshot));
        return snapshot;
    }
};

// The eleven turn-counter elements of a default counter.
const std::string kCounter = "0,0,4294967295,0,0,5,false,false,0,false,1";

struct Case {
    const char* name;
    std::function<void(Game&)> setUp;
    std::string expected;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        {"a side entity without hit points writes nothing",
            [](Game& g) {
                g.turnCounter();
                g.add<components::AllegianceComponent>(3).side = 3;
            },
            "{\"e\":[" + kCounter + ",\"1\"]}"},
        {"every turn-counter element, signed and unsigned, and the die's current state",
            [](Game& g) {
                auto& counter = g.turnCounter();
                counter.gameTurn = -3;
                counter.phasingSide = 2147483650u;
                counter.firstSide = 2147483649u;
                counter.winner = 4294967295u;
                counter.stage = components::TurnCounterStage::Over;
                counter.sightRange = 7;
                counter.startFlag = true;
                counter.deploymentPhase = true;
                counter.deploymentPending = -1;
                counter.ceasefire = true;
                counter.dayNightCycle = components::DayNightCycle::Night;
                counter.stepIndex = 99;           // not part of the snapshot
                counter.reservesPercentage = 0.5f; // not part of the snapshot
                g.die.next();
            },
            "{\"e\":[-3,2147483650,2147483649,4294967295,2,7,true,true,-1,true,3,\"16807\"]}"},
        {"an objective writes its side unsigned and its state signed, even with hit points",
            [](Game& g) {
                g.turnCounter();
                g.unit(5, 4294967295u, 1, 1);
                g.add<components::ObjectiveComponent>(5).state = static_cast<components::ObjectiveState>(0xFFFFFFFEu);
            },
            "{\"e\":[" + kCounter + ",5,[4294967295,-2],\"1\"]}"},
        {"a unit without blueprint, Position, victory points, buffs or inventory",
            [](Game& g) {
                g.turnCounter();
                g.unit(7, 2, 3, 4);
            },
            "{\"e\":[" + kCounter + ",7,[2,2,3,4,-1,\"\",-2,0.0,0.0,0,0.0,0],\"1\"]}"},
        {"unsigned values past the signed range are written as signed where the layout says so",
            [](Game& g) {
                g.turnCounter();
                g.unit(8, 4294967295u, 3000000000u, 4294967295u).m = 12;
            },
            "{\"e\":[" + kCounter + ",8,[4294967295,-1,-1294967296,-1,12,\"\",-2,0.0,0.0,0,0.0,0],\"1\"]}"},
        {"hex index on the map, -1 off it (left of the map, below the last row)",
            [](Game& g) {
                g.turnCounter();
                g.unit(1, 0, 1, 1);
                g.position(1, 1.1547005f, 2.0f, 0.75f); // column 1 of row 2
                g.unit(2, 0, 1, 1);
                g.position(2, -5.0f, 0.0f);
                g.unit(3, 0, 1, 1);
                g.position(3, 0.0f, 3.5f);
            },
            "{\"e\":[" + kCounter + ",1,[0,0,1,1,-1,\"\",9,0.0,0.0,0,0.0,0],2,[0,0,1,1,-1,\"\",-1,0.0,0.0,0,0.0,0],"
                "3,[0,0,1,1,-1,\"\",-1,0.0,0.0,0,0.0,0],\"1\"]}"},
        {"victory points: floats widened to double in the shortest form, the count signed",
            [](Game& g) {
                g.turnCounter();
                g.unit(1, 0, 1, 1);
                auto& first = g.add<components::VictoryPointsComponent>(1);
                first.value = 0.5f;
                first.mergedValue = 3.0f;
                first.mergedCount = 4294967295u;
                first.additionalPoints = 0.1f;
                g.unit(2, 0, 1, 1);
                auto& second = g.add<components::VictoryPointsComponent>(2);
                second.value = -2.25f;
                second.mergedValue = 123456.789f;
                second.mergedCount = 2;
                second.additionalPoints = 1e-7f;
            },
            "{\"e\":[" + kCounter + ",1,[0,0,1,1,-1,\"\",-2,0.5,3.0,-1,0.10000000149011612,0],"
                "2,[0,0,1,1,-1,\"\",-2,-2.25,123456.7890625,2,1.0000000116860974e-7,0],\"1\"]}"},
        {"floats that are not finite keep a fixed spelling",
            [](Game& g) {
                g.turnCounter();
                g.unit(1, 0, 1, 1);
                auto& points = g.add<components::VictoryPointsComponent>(1);
                points.value = std::numeric_limits<float>::infinity();
                points.mergedValue = -std::numeric_limits<float>::infinity();
                points.additionalPoints = std::numeric_limits<float>::quiet_NaN();
            },
            "{\"e\":[" + kCounter + ",1,[0,0,1,1,-1,\"\",-2,Infinity,-Infinity,0,NaN,0],\"1\"]}"},
        {"buffs sorted by type, then value, both signed",
            [](Game& g) {
                g.turnCounter();
                g.unit(1, 0, 1, 1);
                g.buffs(1, {{4, -1}, {0, 3}, {4, -5}, {6, 0}});
            },
            "{\"e\":[" + kCounter + ",1,[0,0,1,1,-1,\"\",-2,0.0,0.0,0,0.0,4,0,3,4,-5,4,-1,6,0],\"1\"]}"},
        {"inventory items with a count other than 0, in byte order of the names",
            [](Game& g) {
                g.turnCounter();
                g.unit(1, 0, 1, 1);
                g.add<components::InventoryComponent>(1).a = {
                    {"b", 0}, {"a", 2}, {"Z", 1}, {"\xC3\xA9", 4}, {"c", -3}};
            },
            "{\"e\":[" + kCounter + ",1,[0,0,1,1,-1,\"\",-2,0.0,0.0,0,0.0,0,4,\"Z\",1,\"a\",2,\"c\",-3,\"\xC3\xA9\",4],\"1\"]}"},
        {"an inventory whose items are all used up writes only its count",
            [](Game& g) {
                g.turnCounter();
                g.unit(1, 0, 1, 1);
                g.buffs(1, {{2, 1}});
                g.add<components::InventoryComponent>(1).a = {{"shell", 0}, {"shot", 0}};
            },
            "{\"e\":[" + kCounter + ",1,[0,0,1,1,-1,\"\",-2,0.0,0.0,0,0.0,1,2,1,0],\"1\"]}"},
        {"blueprint names are written as JSON strings",
            [](Game& g) {
                g.turnCounter();
                g.unit(1, 0, 1, 1);
                g.blueprint(1, "line-infantry");
                g.unit(2, 0, 1, 1);
                g.blueprint(2, "odd \"name\"\\");
            },
            "{\"e\":[" + kCounter + ",1,[0,0,1,1,-1,\"line-infantry\",-2,0.0,0.0,0,0.0,0],"
                "2,[0,0,1,1,-1,\"odd \\\"name\\\"\\\\\",-2,0.0,0.0,0,0.0,0],\"1\"]}"},
        {"entities in ascending identifier order, whatever the order of creation",
            [](Game& g) {
                g.turnCounter(); // 2147483648, no Allegiance
                g.unit(0x80000005u, 1, 1, 1);
                g.unit(10, 1, 1, 1);
                g.add<components::ObjectiveComponent>(4).state = components::ObjectiveState::Blank;
                g.add<components::AllegianceComponent>(4).side = 1;
                g.unit(2, 1, 1, 1);
            },
            "{\"e\":[" + kCounter + ",2,[1,1,1,1,-1,\"\",-2,0.0,0.0,0,0.0,0],4,[1,0],"
                "10,[1,1,1,1,-1,\"\",-2,0.0,0.0,0,0.0,0],2147483653,[1,1,1,1,-1,\"\",-2,0.0,0.0,0,0.0,0],\"1\"]}"},
    };
    return table;
}

} // namespace

TEST(CanonicalStateSnapshotTest, TextMatchesTheFixedLayoutForEveryCase)
{
    for (const Case& c : cases()) {
        Game game;
        c.setUp(game);
        const std::string text = game.text();
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(CanonicalStateSnapshot::write(game.entities, game.grid, game.die.stateText(), 5),
            XXH64(c.expected.data(), c.expected.size(), 0))
            << c.name << ": the hash is XXH64, seed 0, of exactly that text";
    }
}

TEST(CanonicalStateSnapshotTest, WithoutTurnCounterTheTextStopsAtTheArrayAndNoHashIsMade)
{
    Game game;
    game.unit(1, 0, 1, 1);
    std::string text = "left over";
    EXPECT_FALSE(CanonicalStateSnapshot::text(game.entities, game.grid, game.die.stateText(), text));
    EXPECT_EQ(text, "{\"e\":[");
    EXPECT_EQ(CanonicalStateSnapshot::write(game.entities, game.grid, game.die.stateText()), 0u);
    EXPECT_EQ(CanonicalStateSnapshot::write(game.entities, game.grid, game.die.stateText(), 0x1234u), 0x1234u);
}

TEST(CanonicalStateSnapshotTest, EqualStatesHashAlikeWhateverTheOrderOfBuffsAndItems)
{
    Game first;
    Game second;
    for (Game* game : {&first, &second}) {
        game->turnCounter();
        game->unit(3, 1, 2, 2);
    }
    first.buffs(3, {{1, 2}, {0, -4}, {1, -2}});
    second.buffs(3, {{1, -2}, {1, 2}, {0, -4}});
    first.add<components::InventoryComponent>(3).a = {{"b", 1}, {"a", 2}};
    second.add<components::InventoryComponent>(3).a = {{"a", 2}, {"b", 1}, {"c", 0}};
    EXPECT_EQ(first.text(), second.text());
    EXPECT_EQ(CanonicalStateSnapshot::write(first.entities, first.grid, first.die.stateText()),
        CanonicalStateSnapshot::write(second.entities, second.grid, second.die.stateText()));

    // A change that matters changes the hash: one more roll of the die.
    second.die.rollD6();
    EXPECT_NE(CanonicalStateSnapshot::write(first.entities, first.grid, first.die.stateText()),
        CanonicalStateSnapshot::write(second.entities, second.grid, second.die.stateText()));
}

TEST(CanonicalStateSnapshotTest, GoldenHashOfASmallState)
{
    // Peers on other builds compare this hash: any change of the bytes shows here.
    Game game;
    auto& counter = game.turnCounter();
    counter.gameTurn = 4;
    counter.phasingSide = 1;
    counter.firstSide = 1;
    counter.stage = components::TurnCounterStage::Playing;
    game.add<components::AllegianceComponent>(1).side = 1;
    game.unit(12, 1, 7, 10).m = 3;
    game.blueprint(12, "hussars");
    game.position(12, 1.7320508f, 1.0f); // column 2 of row 1
    auto& points = game.add<components::VictoryPointsComponent>(12);
    points.value = 2.5f;
    points.mergedCount = 1;
    game.buffs(12, {{4, 1}, {1, 2}});
    game.add<components::InventoryComponent>(12).a = {{"ball", 12}, {"canister", 0}};
    game.add<components::ObjectiveComponent>(20).state = components::ObjectiveState::Blank;
    game.add<components::AllegianceComponent>(20).side = 1;
    for (int i = 0; i < 3; ++i)
        game.die.rollD6();

    EXPECT_EQ(game.text(), "{\"e\":[4,1,1,0,1,5,false,false,0,false,1,12,[1,1,7,10,3,\"hussars\",6,2.5,0.0,1,0.0,"
                           "2,1,2,4,1,1,\"ball\",12],20,[1,0],\"1622650073\"]}");
    EXPECT_EQ(CanonicalStateSnapshot::write(game.entities, game.grid, game.die.stateText()), 0x53b87dfd1e14966aull);
}
