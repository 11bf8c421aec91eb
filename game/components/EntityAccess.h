// The entity store as the component code sees it: the checks a factory runs over every loaded
// component of its type, and the destruction of a unit with its children. Declared here so the
// components stay below the store; state::EntityManager implements it.
#pragma once

#include "components/ComponentType.h"

#include <cstdint>
#include <vector>

namespace components {

class Component;

class EntityAccess {
public:
    // "No entity", as the store writes it.
    static constexpr uint32_t kNoEntity = 0xFFFFFFFFu;

    // Whether the entity exists.
    virtual bool exists(uint32_t id) const = 0;
    // Whether the entity holds every component of `mask`.
    virtual bool hasComponents(uint32_t id, uint64_t mask) const = 0;
    // The entity's component of `type`, or null.
    virtual Component* getComponent(uint32_t id, ComponentType type) const = 0;
    // The same, as its class.
    template <typename T>
    T* getComponent(uint32_t id) const
    {
        return static_cast<T*>(getComponent(id, T::kType));
    }
    // The lowest identifier holding `type`, or kNoEntity.
    virtual uint32_t firstHolder(ComponentType type) const = 0;
    // The holders of `type`, by ascending identifier.
    virtual std::vector<uint32_t> holdersInIdOrder(ComponentType type) const = 0;
    // Whether at most one entity holds `type`; logs when more do.
    virtual bool checkUnique(ComponentType type) const = 0;
    // Destroys the entity; `reason` is passed on to whoever listens.
    virtual void destroyEntity(uint32_t id, int reason) = 0;

protected:
    ~EntityAccess() = default;
};

} // namespace components
