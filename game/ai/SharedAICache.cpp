/*
 * Finds a region map by a three-number key and builds a missing one from the World at hand, so
 * setWorld must come before getRegions.
 */
#include "ai/SharedAICache.h"

#include "components/MovementAbility.h"
#include "staticmodel/Area.h"
#include "staticmodel/InterpenetrationType.h"

namespace ai {

void SharedAICache::clear()
{
    // This destroys the maps, so a reference handed out by getRegions must not be used afterwards.
    m_regions.clear();
    m_world = nullptr;
}

const ConnectivityRegions& SharedAICache::getRegions(const gamerules::MovementAbility& ability,
                                                     const staticmodel::InterpenetrationType* type,
                                                     const staticmodel::Area* area)
{
    const Key key{static_cast<int32_t>(ability.getType()), type != nullptr ? type->index() : -1,
                  area != nullptr ? area->index() + 1 : 0};
    auto& slot = m_regions[key];
    if (!slot) {
        slot = std::make_unique<ConnectivityRegions>(ability, type, area, *m_world, *m_pool);
    }
    return *slot;
}

} // namespace ai
