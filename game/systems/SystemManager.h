// The rule systems, in the order they were added; each notification goes to every system in
// that order. The manager does not own the systems (the composition root does).
#pragma once

#include "state/EntityListener.h"
#include "systems/System.h"

#include <cstdint>
#include <vector>

namespace systems {

class SystemManager final : public state::EntityListener {
public:
    // Adds a system after those already added.
    void addSystem(System& system) { m_systems.push_back(&system); }

    // Every system's `clear`.
    void clear() override;
    // Every system's `entityWillBeRemoved`: the entity is still complete.
    void entityWillBeRemoved(uint32_t entity, int reason) override;
    // Every system's `entityRemoved`: the entity is gone.
    void entityRemoved(uint32_t entity) override;
    // Every system's `entityMorphed`.
    void entityMorphed(uint32_t entity) override;

private:
    std::vector<System*> m_systems;
};

} // namespace systems
