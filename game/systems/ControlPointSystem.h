// Ownership of control points: entities with a ControlPoint component standing on a hex, owned by
// the side in their Allegiance (none when neutral). Ownership changes when units move in or out,
// when units are removed and when a scenario is loaded; the flag model and sprites follow the
// owner's colours. Captures are announced with ControlPointCapture. The step update does nothing.
#pragma once

#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/System.h"

#include <cstdint>

namespace art {
class ModelResourceManager;
}

namespace systems {

class ControlPointSystem final : public System {
public:
    // Subscribes ChangeHexes and EntitySpawned.
    ControlPointSystem(state::EntityManager& entities, scripting::EventManager& events,
        staticmodel::ModelSpecManager& modelSpecs, art::ModelResourceManager& modelResources,
        logic::PositionInfo& positions);
    ~ControlPointSystem() override;
    ControlPointSystem(const ControlPointSystem&) = delete;
    ControlPointSystem& operator=(const ControlPointSystem&) = delete;

    // Keeps the world and gives every control point the owner its occupiers say, then its looks.
    void scenarioLoaded(const staticmodel::World& world) override;
    // Keeps the world and dresses every control point for the owner it was saved with: a point
    // its side's stack still stands on may have gone neutral when one unit left it, and taking
    // it again here would change the battle the saved game goes on with.
    void savedGameLoaded(const staticmodel::World& world) override;
    void scenarioClosed() override { m_world = nullptr; }
    // A leaving unit releases the "neutral when vacated" points of its hex that only its side held.
    void entityWillBeRemoved(uint32_t entity, int reason) override;

    // ---- Handlers (public for tests) ----
    void onUnitChangedHex(uint32_t entity, int32_t oldHex, int32_t newHex);
    void tryCapture(uint32_t unit, uint32_t controlPoint);
    void onControlPointSpawned(uint32_t entity);
    // Sets the model and sprites of the point from its owner's side code.
    void updateControlPointAppearance(uint32_t controlPoint);

private:
    void setOwner(uint32_t controlPoint, uint32_t side);
    uint32_t sideOf(uint32_t entity) const;

    state::EntityManager& m_entities;
    scripting::EventManager& m_events;
    staticmodel::ModelSpecManager& m_modelSpecs;
    art::ModelResourceManager& m_modelResources;
    logic::PositionInfo& m_positions;
    const staticmodel::World* m_world = nullptr;
};

} // namespace systems
