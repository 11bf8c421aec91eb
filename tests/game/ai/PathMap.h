#pragma once
// A generated map with a fake land movement (water forbidden, chosen hexes where the unit must
// stop) and a path finder over it, for the tests of the computer's route searches.

#include "FakeMovement.h"
#include "ai/PathFinder.h"
#include "game/logic/BattleFixture.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vdl::test {

struct PathMap : Battle {
    PathMap(int cols, int rows, const std::map<int, std::string>& special = {}) : Battle(cols, rows, special), finder(pool)
    {
        spec.movementAbility = &land;
        spec.world = world.get();
        spec.endStepCost = 5.0f;
    }
    // The route from start to the goal node, start first.
    std::vector<int32_t> route(int64_t node) const
    {
        std::vector<int32_t> hexes;
        for (int64_t i = node; i >= 0; i = finder.nodes()[static_cast<std::size_t>(i)].parent) {
            hexes.insert(hexes.begin(), finder.nodes()[static_cast<std::size_t>(i)].hex->index());
        }
        return hexes;
    }

    vdl::test::FakeLandMovement land;
    gamerules::LongDistanceHexPathPool pool;
    ai::PathFinder finder;
    gamerules::PathSearchSpec spec;
};

} // namespace vdl::test
