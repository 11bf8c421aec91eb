#include "ai/RouteScoring.h"

#include "PathMap.h"
#include "ai/Candidates.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "staticmodel/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using vdl::test::kWater;
using vdl::test::PathMap;

constexpr uint32_t kMovingUnit = 10;

// A move of the unit to every hex within `reach` of `start`, the start itself last (the stay).
ai::Candidates movesAround(const staticmodel::World& world, int start, int reach)
{
    ai::Candidates moves;
    const staticmodel::Hex& from = *world.hexAt(start);
    for (int32_t i = 0; i < world.hexCount(); ++i) {
        if (i != start && world.hexAt(i)->distanceTo(from) <= reach) {
            moves.push_back(std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(kMovingUnit, i),
                                                                   orders::Allowance::Within,
                                                                   orders::FireAfterMove::Lost, 0));
        }
    }
    moves.push_back(std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(kMovingUnit, start),
                                                           orders::Allowance::Within, orders::FireAfterMove::Lost, 0));
    return moves;
}

float bestScore(const std::vector<float>& scores)
{
    return *std::max_element(scores.begin(), scores.end());
}

// The one search towards every goal scores the best move as a search to each goal does: the move
// as far along the cheapest route to the nearest goal as the unit goes.
TEST(RouteScoringTest, OneSearchToEveryGoalScoresTheBestMoveAsASearchToEach)
{
    // 14 x 10 open ground, and the same with a wall of water in column 7 but for its last row:
    // from row 4, column 5 to row 4, column 9 the way round is 5 steps to the gap, 1 through it
    // and 5 back up, 11 in all.
    std::map<int, std::string> wall;
    for (int row = 0; row < 9; ++row) {
        wall[row * 14 + 7] = kWater;
    }
    struct Case {
        const char* name;
        bool walled;
        int start;
        std::vector<int32_t> goals;
        float bestRemaining; // the cost left from the best move
    };
    const Case cases[] = {
        {"one goal far off", false, 4 * 14 + 3, {4 * 14 + 12}, 7.0f},
        {"the nearest of many", false, 4 * 14 + 3, {4 * 14 + 12, 0 * 14 + 13, 9 * 14 + 0, 4 * 14 + 8}, 3.0f},
        {"a goal within reach", false, 4 * 14 + 3, {4 * 14 + 5, 9 * 14 + 13}, 0.0f},
        {"round the wall", true, 4 * 14 + 5, {4 * 14 + 9}, 9.0f},
        {"round the wall or on this side", true, 4 * 14 + 5, {4 * 14 + 9, 0 * 14 + 0}, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathMap map(14, 10, c.walled ? wall : std::map<int, std::string>{});
        const ai::Candidates moves = movesAround(*map.world, c.start, 2);
        const staticmodel::Hex& start = *map.world->hexAt(c.start);

        ai::RemainingCostMap each;
        for (const int32_t goal : c.goals) {
            ai::searchPath(map.finder, *map.world, start, goal, false, map.spec, each);
        }
        std::vector<float> eachScores(moves.size(), 0.0f);
        each.score(moves, eachScores);

        ai::RemainingCostMap once;
        ai::searchNearestRoutes(map.finder, *map.world, start, c.goals, moves, map.spec, once);
        std::vector<float> onceScores(moves.size(), 0.0f);
        once.score(moves, onceScores);

        EXPECT_EQ(bestScore(onceScores), 100000.0f - c.bestRemaining);
        EXPECT_EQ(bestScore(eachScores), bestScore(onceScores));
        EXPECT_FALSE(map.pool.inUse());
    }
}

} // namespace
