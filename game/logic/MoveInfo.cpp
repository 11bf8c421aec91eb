#include "logic/MoveInfo.h"

#include "scripting/EventManager.h"
#include "state/EntityManager.h"

#include <algorithm>

namespace logic {

MoveInfo::MoveInfo(const state::EntityManager& entities)
    : m_entities(entities)
{
}

MoveInfo::~MoveInfo()
{
    if (m_events != nullptr)
        m_events->unsubscribe(scripting::EventTypeId::ActionCompleted, this);
}

void MoveInfo::attachWorld(const staticmodel::World& world)
{
    m_world = &world;
    rebuildZones();
}

void MoveInfo::detachWorld()
{
    m_world = nullptr;
    m_zones.clear();
}

void MoveInfo::rebuildZones()
{
    m_zones.clear();
    if (m_world == nullptr)
        return;
    for (uint32_t side : m_entities.holdersInIdOrder(components::ComponentType::Side)) {
        m_zones.push_back(std::make_unique<ZoneOfControl>(*m_world, side, m_entities));
        m_zones.back()->rebuild();
    }
}

void MoveInfo::listenForActions(scripting::EventManager& events)
{
    if (m_events != nullptr)
        m_events->unsubscribe(scripting::EventTypeId::ActionCompleted, this);
    m_events = &events;
    events.subscribe(scripting::EventTypeId::ActionCompleted, this, [this] { rebuildZones(); });
}

bool MoveInfo::otherEntityInZone(uint32_t side, int32_t hexIndex) const
{
    return std::any_of(m_zones.begin(), m_zones.end(),
        [&](const auto& zone) { return zone->side() != side && zone->contains(hexIndex); });
}

const ZoneOfControl* MoveInfo::findZone(uint32_t side) const
{
    for (const auto& zone : m_zones) {
        if (zone->side() == side)
            return zone.get();
    }
    return nullptr;
}

} // namespace logic
