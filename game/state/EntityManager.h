// The entity store: every unit, marker, side and turn counter is an entity, a 32-bit identifier
// carrying at most one component of each of the 48 types. The store owns the components.
//
// Invariant: an entity's mask bit t is set exactly when the type-t map holds a component for it.
#pragma once

#include "components/Component.h"
#include "components/ComponentType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace components {
class Blueprint;
}

namespace state {

using EntityID = uint32_t;

// "No entity".
constexpr EntityID kNoEntity = 0xFFFFFFFFu;
// First identifiers of the automatic ranges.
constexpr EntityID kFirstNormalId = 0x80000000u;
constexpr EntityID kFirstTransientId = 0xC0000000u;

struct EntityRecord {
    uint64_t mask = 0;
    const components::Blueprint* blueprint = nullptr;
};

class EntityManager {
public:
    using ComponentMap = std::unordered_map<EntityID, std::unique_ptr<components::Component>>;

    EntityManager();
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // A new entity with the next automatic identifier of its range; kNoEntity when the range is used up.
    EntityID createEntity(bool transient);
    // A new entity with a given identifier; false (with a warning) for the sentinel, an existing
    // identifier, or an automatic identifier where the spawn type does not allow one.
    bool createEntityWithId(EntityID id, int spawnType);
    // Stores a component under its type; an entity that already has one of that type keeps it
    // (warning). Creates the entity's record when missing.
    void addComponent(std::unique_ptr<components::Component> component, EntityID id);
    // Deletes the entity's component of that type, if any.
    void removeComponent(EntityID id, components::ComponentType type);

    bool exists(EntityID id) const { return m_records.count(id) != 0; }
    // The record exists and has every component of the mask.
    bool hasComponents(EntityID id, uint64_t mask) const;
    // The entity's component of that type, or null.
    components::Component* getComponent(EntityID id, components::ComponentType type) const;
    // The typed component of an entity, or null (T names its type as T::kType).
    template <typename T>
    T* getComponent(EntityID id) const
    {
        return static_cast<T*>(getComponent(id, T::kType));
    }
    // Every holder of one type (read-only; iteration order is not defined).
    const ComponentMap& componentsOfType(components::ComponentType type) const;
    // Whether exactly one entity, with a normal automatic identifier, holds a component of `type`
    // (warns otherwise).
    bool checkUnique(components::ComponentType type) const;
    // The holder of a type with the lowest identifier (for the unique types: the one holder), or
    // kNoEntity when no entity has one.
    EntityID firstHolder(components::ComponentType type) const;

private:
    std::unordered_map<EntityID, EntityRecord> m_records;
    std::array<ComponentMap, components::kComponentTypeCount> m_components;
    EntityID m_nextNormalId = kFirstNormalId;
    EntityID m_nextTransientId = kFirstTransientId;
};

} // namespace state
