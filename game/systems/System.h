// Base of the rule systems that change game state each simulation step or on events. The
// system manager tells each system, in the order the systems were added, about entities that go
// or change, so that it can drop what it keeps about them.
#pragma once

#include <cstdint>

namespace systems {

class System {
public:
    virtual ~System() = default;

    // Forgets everything about the current scenario's entities.
    virtual void clear() {}
    // The entity is about to go; it is still complete. `reason` is the caller's removal reason.
    virtual void entityWillBeRemoved(uint32_t entity, int reason) {}
    // The entity is gone.
    virtual void entityRemoved(uint32_t entity) {}
    // The entity changed into another blueprint.
    virtual void entityMorphed(uint32_t entity) {}
};

} // namespace systems
