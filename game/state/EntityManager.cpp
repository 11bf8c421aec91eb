#include "state/EntityManager.h"

#include "utils/Log.h"

#include <algorithm>

namespace state {

EntityManager::EntityManager() = default;
EntityManager::~EntityManager() = default;

EntityID EntityManager::createEntity(bool transient)
{
    EntityID id;
    if (transient) {
        if (m_nextTransientId == kNoEntity) {
            logger_log(LOGGER_ERROR, "Ran out of transient auto-assigned entity IDs!");
            return kNoEntity;
        }
        id = m_nextTransientId++;
    } else {
        if (m_nextNormalId >= kFirstTransientId) {
            logger_log(LOGGER_ERROR, "Ran out of normal auto-assigned entity IDs!");
            return kNoEntity;
        }
        id = m_nextNormalId++;
    }
    m_records.emplace(id, EntityRecord{});
    return id;
}

bool EntityManager::createEntityWithId(EntityID id, int spawnType)
{
    if (id == kNoEntity) {
        logger_log(LOGGER_WARNING, "Tried to create entity with sentinel value (used to mean \"none\")");
        return false;
    }
    if (exists(id)) {
        logger_log(LOGGER_WARNING, "There is already an entity with the ID %u", id);
        return false;
    }
    if (id >= kFirstNormalId && (spawnType == 0 || spawnType == 2 || spawnType == 4 || spawnType == 7)) {
        logger_log(LOGGER_WARNING,
            "Tried to create entity with manually-assigned ID %u, which is greater than or equal to the limit (%u).", id,
            kFirstNormalId);
        return false;
    }
    m_records.emplace(id, EntityRecord{});
    if (id >= kFirstNormalId && id < kFirstTransientId)
        m_nextNormalId = std::max(m_nextNormalId, id + 1);
    else if (id >= kFirstTransientId)
        m_nextTransientId = std::max(m_nextTransientId, id + 1);
    return true;
}

void EntityManager::addComponent(std::unique_ptr<components::Component> component, EntityID id)
{
    if (!component)
        return;
    const components::ComponentType type = component->type();
    const auto index = static_cast<uint32_t>(type);
    if (index >= components::kComponentTypeCount) {
        logger_log(LOGGER_WARNING, "Entity %u already has a %s", id, components::componentTypeName(type));
        return;
    }
    ComponentMap& map = m_components[index];
    if (map.count(id))
        logger_log(LOGGER_WARNING, "Entity %u already has a %s", id, components::componentTypeName(type));
    else
        map.emplace(id, std::move(component));
    m_records[id].mask |= components::componentBit(type);
}

void EntityManager::removeComponent(EntityID id, components::ComponentType type)
{
    const auto index = static_cast<uint32_t>(type);
    if (index >= components::kComponentTypeCount || m_components[index].erase(id) == 0)
        return;
    const auto record = m_records.find(id);
    if (record != m_records.end())
        record->second.mask &= ~components::componentBit(type);
}

bool EntityManager::hasComponents(EntityID id, uint64_t mask) const
{
    const auto record = m_records.find(id);
    return record != m_records.end() && (record->second.mask & mask) == mask;
}

components::Component* EntityManager::getComponent(EntityID id, components::ComponentType type) const
{
    const auto index = static_cast<uint32_t>(type);
    if (index >= components::kComponentTypeCount)
        return nullptr;
    const auto it = m_components[index].find(id);
    return it == m_components[index].end() ? nullptr : it->second.get();
}

const EntityManager::ComponentMap& EntityManager::componentsOfType(components::ComponentType type) const
{
    static const ComponentMap kEmpty;
    const auto index = static_cast<uint32_t>(type);
    return index < components::kComponentTypeCount ? m_components[index] : kEmpty;
}

EntityID EntityManager::firstHolder(components::ComponentType type) const
{
    EntityID first = kNoEntity;
    bool found = false;
    for (const auto& [id, component] : componentsOfType(type)) {
        if (!found || id < first) {
            first = id;
            found = true;
        }
    }
    return first;
}

bool EntityManager::checkUnique(components::ComponentType type) const
{
    const ComponentMap& holders = componentsOfType(type);
    if (holders.size() == 1) {
        const EntityID id = holders.begin()->first;
        if (id >= kFirstNormalId && id < kFirstTransientId)
            return true;
        logger_log(LOGGER_WARNING, "Entity with component \"%s\" should have an auto-assigned ID.",
            components::componentTypeName(type));
        return false;
    }
    logger_log(LOGGER_WARNING, "Need exactly one \"%s\", but have %lu", components::componentTypeName(type),
        static_cast<unsigned long>(holders.size()));
    return false;
}

} // namespace state
