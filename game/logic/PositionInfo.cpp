#include "logic/PositionInfo.h"

#include "components/PositionComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace logic {

PositionInfo::PositionInfo(const state::EntityManager& entities)
    : m_entities(entities)
{
}

void PositionInfo::attachWorld(const staticmodel::World& world)
{
    m_world = &world;
    m_dirty = true;
}

void PositionInfo::detachWorld()
{
    m_world = nullptr;
    m_hexLists.clear();
    m_dirty = true;
}

int32_t PositionInfo::getHexIndex(uint32_t id) const
{
    if (m_world == nullptr)
        return -1;
    const auto* position = m_entities.getComponent<components::PositionComponent>(id);
    if (position == nullptr)
        return -1;
    return staticmodel::Hex::pointToHexIndex(m_world->grid(), ax::Vec2{position->position.x, position->position.y});
}

void PositionInfo::findEntitiesInHex(int32_t hexIndex, uint64_t mask, std::vector<uint32_t>& out)
{
    const std::vector<uint32_t>* list = hexList(hexIndex);
    if (list == nullptr)
        return;
    for (uint32_t id : *list) {
        if (m_entities.hasComponents(id, mask))
            out.push_back(id);
    }
}

bool PositionInfo::anyEntityInHexWithComponents(int32_t hexIndex, uint64_t mask)
{
    const std::vector<uint32_t>* list = hexList(hexIndex);
    if (list == nullptr)
        return false;
    return std::any_of(list->begin(), list->end(), [&](uint32_t id) { return m_entities.hasComponents(id, mask); });
}

const std::vector<uint32_t>* PositionInfo::hexList(int32_t hexIndex)
{
    if (m_world == nullptr || hexIndex < 0 || hexIndex >= m_world->hexCount())
        return nullptr;
    if (m_dirty)
        rebuild();
    return &m_hexLists[static_cast<size_t>(hexIndex)];
}

void PositionInfo::rebuild()
{
    m_hexLists.assign(static_cast<size_t>(m_world->hexCount()), {});
    for (const auto& [id, component] : m_entities.componentsOfType(components::ComponentType::Position)) {
        const ax::Vec3& p = static_cast<const components::PositionComponent&>(*component).position;
        const int32_t index = staticmodel::Hex::pointToHexIndex(m_world->grid(), ax::Vec2{p.x, p.y});
        if (index >= 0 && index < m_world->hexCount())
            m_hexLists[static_cast<size_t>(index)].push_back(id);
    }
    // The store's maps have no defined order; every list is kept in identifier order.
    for (auto& list : m_hexLists)
        std::sort(list.begin(), list.end());
    m_dirty = false;
}

} // namespace logic
