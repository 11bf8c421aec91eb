// Wrecks and symbol copies left where units were destroyed. A remnant is a transient entity with
// a Remnant component whose "c" is its phase: counting down while c >= 0, expired and waiting for
// the next turn start at -1, fading from -2 down to -18.66667, where it is removed. Remnants with
// "s" never change.
#pragma once

#include "components/Forward.h"
#include "gamerules/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/System.h"

#include <cstdint>

namespace systems {

class RemnantSystem final : public System {
public:
    // How `remnantVisual` is asked.
    enum VisualKind : int { kVisualOpacity = 0, kVisualCountdown = 1, kVisualWreck = 2 };

    // Subscribes StartTurn. `die` is the game's seeded random source, which gives a scattered
    // figure's wreck its facing.
    RemnantSystem(state::EntityManager& entities, scripting::EventManager& events, const staticmodel::Mod& mod,
        gamerules::Die& die);
    ~RemnantSystem() override;
    RemnantSystem(const RemnantSystem&) = delete;
    RemnantSystem& operator=(const RemnantSystem&) = delete;

    // Counts down, fades and removes remnants.
    void update(bool moreStepsThisFrame, float dt) override;
    // A unit destroyed in play (reason 0) leaves a remnant.
    void entityWillBeRemoved(uint32_t entity, int reason) override;
    void scenarioLoaded(const staticmodel::World& world) override { m_world = &world; }
    void scenarioClosed() override { m_world = nullptr; }

    // Expired remnants start fading.
    void onStartTurn();

    // The visual progress of a remnant for the drawing systems (`kind` a VisualKind).
    static float remnantVisual(const components::RemnantComponent* remnant, const components::ModelDrawComponent* draw,
        int kind);

private:
    void createSymbolRemnant(uint32_t entity);
    void createModelRemnant(uint32_t entity);
    // Whether the entity's parent has a ChildLinks component with at least `minLinks` links.
    bool isFormationMember(uint32_t entity, size_t minLinks) const;

    state::EntityManager& m_entities;
    scripting::EventManager& m_events;
    const staticmodel::Mod& m_mod;
    gamerules::Die& m_die;
    const staticmodel::World* m_world = nullptr;
};

} // namespace systems
