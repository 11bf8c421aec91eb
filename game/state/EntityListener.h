// What the entity store tells the rule systems: an entity is about to go, has gone or has
// morphed, and the store is being emptied. Declared here so the store stays below the systems;
// systems::SystemManager implements it.
#pragma once

#include <cstdint>

namespace state {

class EntityListener {
public:
    // The store is about to remove everything.
    virtual void clear() = 0;
    // The entity is about to be removed and is still complete; `reason` is the store caller's.
    virtual void entityWillBeRemoved(uint32_t entity, int reason) = 0;
    // The entity is gone.
    virtual void entityRemoved(uint32_t entity) = 0;
    // The entity changed its blueprint.
    virtual void entityMorphed(uint32_t entity) = 0;

protected:
    ~EntityListener() = default;
};

} // namespace state
