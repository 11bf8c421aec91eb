// The connectivity regions every computer player shares: one region map per movement class (the
// movement ability and the interpenetration type together) and avoided area, built on first use
// and kept until the scenario closes.
#pragma once

#include "ai/ConnectivityRegions.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

namespace ai {

class SharedAICache {
public:
    explicit SharedAICache(gamerules::LongDistanceHexPathPool& pool) : m_pool(&pool) {}

    // The scenario's World (the player manager calls this when a scenario is loaded).
    void setWorld(const staticmodel::World& world) { m_world = &world; }
    // Drops every region map and forgets the World (the scenario closed).
    void clear();

    // The region map of a mover with `ability` and `type` that keeps out of `area` (may be null).
    // Built on first use; needs a World.
    const ConnectivityRegions& getRegions(const gamerules::MovementAbility& ability,
                                          const staticmodel::InterpenetrationType* type,
                                          const staticmodel::Area* area);

private:
    // Movement ability kind, interpenetration type index (-1 for none), area index + 1 (0 for none).
    // Two units that share a type but move differently (a boat and a truck) must not share a map.
    using Key = std::tuple<int32_t, int32_t, int32_t>;

    const staticmodel::World* m_world = nullptr;
    std::map<Key, std::unique_ptr<ConnectivityRegions>> m_regions;
    gamerules::LongDistanceHexPathPool* m_pool;
};

} // namespace ai
