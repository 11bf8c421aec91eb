// Walls, hedges, palisades and streams on hex sides, on a two-hex map of the test mod
// tests/data/rules-walls (each mover type names every hex-side terrain's interpenetration type with
// its own permission and move cost). One step from hex 0 into hex 1 for three movers: what
// the land movement rule answers, and what the step costs a path search.
#include "gamerules/HexPaths.h"
#include "gamerules/LandMovementAbility.h"

#include "RulesFixture.h"
#include "components/MobilityComponent.h"
#include "staticmodel/HexSideTerrainList.h"
#include "support/ResourceRoot.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace wall_sides_test {

using gamerules::StepAccess;
using staticmodel::HexSideTerrainType;

using vdl::test::kBlue;
constexpr int kTypeCount = 14;

const char* accessName(StepAccess access)
{
    static const char* const names[] = {"Forbidden", "Free", "MustStop", "CannotStop"};
    return names[static_cast<int>(access)];
}

// The "s" text of a hex: bit side * 14 + type of the decoded bytes, lowest bit first.
std::string sideText(const std::vector<std::pair<int, HexSideTerrainType>>& flags)
{
    std::array<uint8_t, 12> bytes{}; // 84 bits, padded to a multiple of three bytes
    for (const auto& [side, type] : flags) {
        const int bit = side * kTypeCount + static_cast<int>(type);
        bytes[static_cast<size_t>(bit >> 3)] = static_cast<uint8_t>(bytes[static_cast<size_t>(bit >> 3)] | (1u << (bit & 7)));
    }
    static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t word = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            text += alphabet[(word >> shift) & 63u];
    }
    return text;
}

// Where the hex-side flag stands, seen from the step 0 -> 1 across side k of hex 0.
enum class Where {
    StartSide,        // hex 0, side k
    FacingSide,       // hex 1, the side facing hex 0 (the step still crosses it)
    DestinationOther, // hex 1, a side away from hex 0
    StartOther,       // hex 0, a side away from hex 1
};

std::string wallModPath()
{
    const char* data = std::getenv("VANDREL_TEST_DATA");
    return std::string(data != nullptr ? data : "tests/data/") + "/rules-walls/";
}

// Points the resource folder at the wall mod before the battle reads its mod, and back after.
struct WallModFolder {
    WallModFolder() : folder(wallModPath()), root(folder) {}
    std::string folder;
    vdl::test::ResourceRoot root;
};

// The side of hex 0 that faces hex 1 on a 2 x 1 map.
int crossingSide()
{
    const WallModFolder folder;
    vdl::test::RulesBattle plain(vdl::test::worldText(2, 1));
    return plain.world->hexAt(0)->sideTowards(*plain.world->hexAt(1));
}

struct WallBattle {
    WallBattle(HexSideTerrainType type, Where where, int k)
        : battle(world(type, where, k))
    {
        battle.makeSides({kBlue});
        for (int t = 0; t < kTypeCount; ++t)
            sideTerrains[static_cast<size_t>(t)] =
                battle.mod().hexSideTerrains().get(static_cast<HexSideTerrainType>(t));
    }

    static std::string world(HexSideTerrainType type, Where where, int k)
    {
        const int away = (k + 2) % 6; // neither k nor the opposite side
        std::string start = "{}";
        std::string destination = "{}";
        switch (where) {
        case Where::StartSide: start = R"({"s":")" + sideText({{k, type}}) + R"("})"; break;
        case Where::FacingSide: destination = R"({"s":")" + sideText({{(k + 3) % 6, type}}) + R"("})"; break;
        case Where::DestinationOther: destination = R"({"s":")" + sideText({{away, type}}) + R"("})"; break;
        case Where::StartOther: start = R"({"s":")" + sideText({{away, type}}) + R"("})"; break;
        }
        return vdl::test::worldText(2, 1, start + "," + destination);
    }

    gamerules::StepRequest step(const std::string& mover)
    {
        gamerules::StepRequest request;
        request.world = battle.world.get();
        request.visibility = battle.entities.getComponent<components::SideComponent>(kBlue);
        request.moverType = battle.type(mover);
        request.fromHex = 0;
        request.toHex = 1;
        request.side = kBlue;
        request.direction = battle.world->hexAt(0)->sideTowards(*battle.world->hexAt(1));
        return request;
    }

    // The cost of the step for a path search, or nothing when the search refuses it.
    std::optional<float> cost(const std::string& mover)
    {
        gamerules::HexPathRequest request(&battle.land, battle.world.get(),
            battle.entities.getComponent<components::SideComponent>(kBlue), &mobility, battle.type(mover), nullptr,
            kBlue, 0.0f, 0.0f, 0, nullptr, 0, 4, nullptr, nullptr, true, sideTerrains, nullptr);
        request.limit = 10.0f;
        const auto start = gamerules::StandardHexPath::create(0, &request);
        const auto next = gamerules::StandardHexPath::step(*start, 1);
        return next ? std::optional<float>(next->cost()) : std::nullopt;
    }

    WallModFolder folder;
    vdl::test::RulesBattle battle;
    components::MobilityComponent mobility;
    std::array<const staticmodel::HexSideTerrain*, kTypeCount> sideTerrains{};
};

struct MoverExpectation {
    const char* mover;
    StepAccess access;
    float cost; // of the step for a path search; unused when the step is forbidden
};

TEST(WallSidesTest, EachHexSideTerrainAsksItsOwnPermissionsAndMoveCostsPerMover)
{
    const int k = crossingSide();
    ASSERT_GE(k, 0);
    constexpr StepAccess F = StepAccess::Forbidden, Free = StepAccess::Free, Stop = StepAccess::MustStop,
                         NoStop = StepAccess::CannotStop;
    struct Case {
        const char* what;
        HexSideTerrainType type;
        Where where;
        std::array<MoverExpectation, 3> movers;
    };
    // Open ground costs 1; a crossed wall-like side adds its type's cost for the mover.
    const Case cases[] = {
        {"breastwork on the crossed side", HexSideTerrainType::DefensiveWall, Where::StartSide,
            {{{"foot", Stop, 2.0f}, {"horse", NoStop, 3.0f}, {"gun", F, 0.0f}}}},
        {"breastwork on the destination's facing side", HexSideTerrainType::DefensiveWall, Where::FacingSide,
            {{{"foot", Stop, 2.0f}, {"horse", NoStop, 3.0f}, {"gun", F, 0.0f}}}},
        {"breastwork on another side of the start", HexSideTerrainType::DefensiveWall, Where::StartOther,
            {{{"foot", Free, 1.0f}, {"horse", Free, 1.0f}, {"gun", Free, 1.0f}}}},
        {"farm wall", HexSideTerrainType::FarmWall, Where::StartSide,
            {{{"foot", Stop, 2.0f}, {"horse", NoStop, 3.0f}, {"gun", F, 0.0f}}}},
        {"farm wall on the facing side", HexSideTerrainType::FarmWall, Where::FacingSide,
            {{{"foot", Stop, 2.0f}, {"horse", NoStop, 3.0f}, {"gun", F, 0.0f}}}},
        {"river edge", HexSideTerrainType::EdgeRiver, Where::StartSide,
            {{{"foot", Stop, 2.0f}, {"horse", NoStop, 3.0f}, {"gun", F, 0.0f}}}},
        {"palisade", HexSideTerrainType::Palisade, Where::StartSide,
            {{{"foot", Free, 3.0f}, {"horse", F, 0.0f}, {"gun", F, 0.0f}}}},
        {"hedge on the facing side", HexSideTerrainType::Hedge, Where::FacingSide,
            {{{"foot", Free, 2.0f}, {"horse", Free, 1.5f}, {"gun", Free, 4.0f}}}},
        {"fence without an interpenetration type", HexSideTerrainType::Fence, Where::StartSide,
            {{{"foot", Free, 1.0f}, {"horse", Free, 1.0f}, {"gun", Free, 1.0f}}}},
        {"stream elsewhere in the destination: it ends the move there", HexSideTerrainType::Stream,
            Where::DestinationOther, {{{"foot", Stop, 1.0f}, {"horse", F, 0.0f}, {"gun", Stop, 1.0f}}}},
        {"stream on the crossed side of the start only: leaving it is free, crossing it costs",
            HexSideTerrainType::Stream, Where::StartSide,
            {{{"foot", Free, 1.0f}, {"horse", Free, 1.0f}, {"gun", Free, 2.0f}}}},
        {"ditch elsewhere in the destination", HexSideTerrainType::Ditch, Where::DestinationOther,
            {{{"foot", Free, 1.0f}, {"horse", F, 0.0f}, {"gun", Stop, 1.0f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WallBattle walls(c.type, c.where, k);
        for (const MoverExpectation& m : c.movers) {
            SCOPED_TRACE(m.mover);
            walls.battle.positions.markDirty();
            gamerules::StepAction action = gamerules::StepAction::Merge;
            const StepAccess access = walls.battle.land.checkStep(walls.step(m.mover), action);
            EXPECT_EQ(access, m.access) << "checkStep gave " << accessName(access);
            EXPECT_EQ(action, gamerules::StepAction::None);
            const StepAccess standing =
                walls.battle.land.checkHex(walls.battle.type(m.mover), 0, 1, *walls.battle.world, false, nullptr);
            EXPECT_EQ(standing, m.access) << "checkHex gave " << accessName(standing);
            const std::optional<float> cost = walls.cost(m.mover);
            ASSERT_EQ(cost.has_value(), m.access != F);
            if (cost)
                EXPECT_FLOAT_EQ(*cost, m.cost);
        }
    }
}

} // namespace wall_sides_test
