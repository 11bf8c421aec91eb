// The systems in the order they were added; every notification goes to every system in that
// order, which is the order of the simulation within a step. The manager does not own the
// systems (the composition root does) and has no logic of its own beyond that order and handing
// the world representation to the static-item drawing system.
//
// A notification raised by a system while the manager walks the list for another one (an entity
// removed from inside an update) is delivered in full before the outer walk goes on: each walk
// indexes the list afresh and the list only grows during start-up.
#pragma once

#include "state/EntityListener.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/System.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace staticview {
class WorldRepresentation;
}

namespace systems {

class StaticDrawSystem;

class SystemManager final : public state::EntityListener {
public:
    // ---- Building ----
    // Adds a system after those already added. A StaticDrawSystem is also remembered (the latest
    // one wins) for the world-representation hand-off.
    void addSystem(System& system);
    // The entity store, set once by the composition root after it built the store.
    void setEntityManager(state::EntityManager& entities) { m_entities = &entities; }
    state::EntityManager* entityManager() const { return m_entities; }
    size_t systemCount() const { return m_systems.size(); }
    System& systemAt(size_t index) const { return *m_systems[index]; }

    // ---- Fan-outs, first system to last ----
    // One simulation step. The components of entities removed during it stay allocated until it
    // ends (state::EntityManager::holdRemovedComponents).
    void update(bool moreStepsThisFrame, float dt);
    // Whether a step is under way.
    bool isUpdating() const { return m_updating; }
    void clear() override;
    void entityWillBeRemoved(uint32_t entity, int reason) override;
    void entityRemoved(uint32_t entity) override;
    // Every system's `scenarioLoaded`, then the world representation goes to the static-item
    // drawing system when one was added.
    void scenarioLoaded(const staticmodel::World& world, staticview::WorldRepresentation* representation = nullptr);
    // Every system's `savedGameLoaded`.
    void savedGameLoaded(const staticmodel::World& world);
    void stateOnlyLoaded();
    void scenarioClosed();
    void addRequiredResources(std::set<std::string>& names);
    void entityMorphed(uint32_t entity) override;

private:
    std::vector<System*> m_systems;
    state::EntityManager* m_entities = nullptr;
    StaticDrawSystem* m_staticDraw = nullptr;
    bool m_updating = false;
};

} // namespace systems
