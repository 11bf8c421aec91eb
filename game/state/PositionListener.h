// What the entity store tells the position index: that Position components came or went, and
// which World the entities stand on. Declared here so the store stays below the rules queries;
// logic::PositionInfo implements it.
#pragma once

#include "staticmodel/Forward.h"

#include <cstdint>

namespace state {

class PositionListener {
public:
    // A Position appeared or went.
    virtual void markDirty() = 0;
    // The entity was destroyed (with or without a Position); its components are gone.
    virtual void entityDestroyed(uint32_t id) = 0;
    // The scenario's World, attached to the store.
    virtual void attachWorld(const staticmodel::World& world) = 0;
    // The store let its World go.
    virtual void detachWorld() = 0;

protected:
    ~PositionListener() = default;
};

} // namespace state
