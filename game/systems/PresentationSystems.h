// The nine presentation systems in their least form. Each takes its place in the system order and
// answers what the rules ask of it; none draws anything yet (the drawing comes with the map
// presentation).
//
// Index: ScriptUISystem, DrawSystem, StatsDrawSystem, SymbolDrawSystem, StaticDrawSystem,
// EmitterSystem, SoundSystem, FloatingItemSystem, PlanViewSystem.
#pragma once

#include "behaviours/SystemServices.h"
#include "systems/System.h"

#include <cstdint>

namespace staticview {
class WorldRepresentation;
}
namespace state {
class EntityManager;
}

namespace systems {

class BehaviourTreeSystem;
class MoveSystem;

// Script-driven interface items (8th in the order).
class ScriptUISystem final : public System {};

// Draws units from their models (10th). Rules ask it how long an action's animation runs.
class DrawSystem final : public System, public behaviours::AnimationTimes {
public:
    explicit DrawSystem(const state::EntityManager& entities) : m_entities(entities) {}

    // Given once by the composition root after both are built.
    void setBehaviourTreeAndMove(BehaviourTreeSystem& behaviourTrees, MoveSystem& moves)
    {
        m_behaviourTrees = &behaviourTrees;
        m_moves = &moves;
    }
    // The longest duration, in seconds, of the animation of action kind `kind` over the models of
    // the entity and of its linked figures; 0 when no model has frames for that action (models
    // carry no frame animations until the map presentation loads them).
    float longestActionDuration(uint32_t entity, int kind) const;

    // ---- behaviours::AnimationTimes (every length from the models' frame animations) ----
    float firingAnimation(uint32_t entity, Action action, float& releaseTime) const override;
    float meleeAttackTime(uint32_t entity) const override;
    float longestAnimation(uint32_t entity, Action action) const override
    {
        return longestActionDuration(entity, static_cast<int>(action));
    }
    // Negative without a model of its own.
    float doorAnimation(uint32_t entity) const override;

private:
    const state::EntityManager& m_entities;
    BehaviourTreeSystem* m_behaviourTrees = nullptr;
    MoveSystem* m_moves = nullptr;
};

// Strength and status figures over units (11th).
class StatsDrawSystem final : public System {};

// Map symbols of units in the symbol view (12th).
class SymbolDrawSystem final : public System {};

// Static items, markers and flags (13th). Holds the world representation built for the loaded
// world (not owned) from `SystemManager::scenarioLoaded` on.
class StaticDrawSystem final : public System {
public:
    void setWorldRepresentation(staticview::WorldRepresentation* representation) { m_representation = representation; }
    staticview::WorldRepresentation* worldRepresentation() const { return m_representation; }
    void scenarioClosed() override { m_representation = nullptr; }

private:
    staticview::WorldRepresentation* m_representation = nullptr;
};

// Particle emitters of units and remnants (15th).
class EmitterSystem final : public System {};

// Unit and effect sounds (16th).
class SoundSystem final : public System {};

// Floating texts over the map (18th).
class FloatingItemSystem final : public System {};

// The plan view of planned orders (22nd).
class PlanViewSystem final : public System {};

} // namespace systems
