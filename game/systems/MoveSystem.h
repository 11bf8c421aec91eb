// The only code that turns and moves units. Actions post wishes into the behaviour-tree system's
// request tables; the move system, first in every step, applies them (so a wish of step n is
// carried out in step n + 1), integrates the velocity and acceleration of every Move component,
// keeps ground units on the terrain and aircraft above it, makes hovering aircraft bob, and lists
// which units started, stopped or turned for the presentation and the entity link system.
#pragma once

#include "base/Vec2.h"
#include "behaviours/SystemServices.h"
#include "components/Forward.h"
#include "core/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/OutputList.h"
#include "systems/System.h"

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>

namespace systems {

class AntiAircraftSystem;
class BehaviourTreeSystem;
class EntityLinkSystem;

class MoveSystem final : public System, public behaviours::MotionServices {
public:
    struct WheelTurn {
        uint32_t entity = 0;
        ax::Vec2 direction;
    };

    // Subscribes EntitySpawned.
    MoveSystem(state::EntityManager& entities, const staticmodel::Mod& mod, BehaviourTreeSystem& behaviourTrees,
        logic::PositionInfo& positions, scripting::EventManager& events, const core::AccelerationControl& speed,
        const core::PlayerRoster& players);
    ~MoveSystem() override;
    MoveSystem(const MoveSystem&) = delete;
    MoveSystem& operator=(const MoveSystem&) = delete;

    // Attached after both are built.
    void setEntityLinkSystem(EntityLinkSystem* links) { m_links = links; }
    void setAntiAircraftSystem(AntiAircraftSystem* antiAircraft) { m_antiAircraft = antiAircraft; }

    // ---- System ----
    void update(bool moreStepsThisFrame, float dt) override;
    void entityRemoved(uint32_t entity) override;
    void scenarioLoaded(const staticmodel::World& world) override;
    void scenarioClosed() override;

    // ---- Queries ----
    // The effective limits of a Move component: on maps of more than 3600 hexes slow units go
    // up to three times faster (at most 36) and brake at least 5.
    float effectiveMaxSpeed(const components::MoveComponent& move) const;
    float effectiveMaxAcceleration(const components::MoveComponent& move) const;
    // The entity's bob height, else its parent's, else 0.
    float bobOffset(uint32_t entity) const;

    // ---- behaviours::MotionServices ----
    float decelerationLimit(uint32_t entity) const override;
    void engageAircraft(uint32_t entity, int32_t hexIndex) override;

    // ---- Output lists (read and emptied by their readers) ----
    OutputList<WheelTurn>& wheelTurns() { return m_wheelTurns; }
    OutputList<uint32_t>& startedMoving() { return m_started; }
    OutputList<uint32_t>& stoppedMoving() { return m_stopped; }
    OutputList<uint32_t>& turned() { return m_turned; }
    OutputList<uint32_t>& childrenTurned() { return m_childrenTurned; }

private:
    struct Bob {
        float phase = 0.0f;
        float offset = 0.0f;
    };

    void placeNewcomer(uint32_t entity);
    float turnRate(uint32_t entity) const;
    void turnFacings(float dt, bool instant);
    void turnTurrets(float dt, bool instant);
    void applyMoveRequests(float dt, bool instant);
    void applyClimbAndPointRequests(float dt);
    void integrate(float dt, bool instant);
    void entityMoved(uint32_t entity);

    state::EntityManager& m_entities;
    const staticmodel::Mod& m_mod;
    BehaviourTreeSystem& m_behaviourTrees;
    logic::PositionInfo& m_positions;
    scripting::EventManager& m_events;
    const core::AccelerationControl& m_speed;
    const core::PlayerRoster& m_players;
    EntityLinkSystem* m_links = nullptr;
    AntiAircraftSystem* m_antiAircraft = nullptr;
    const staticmodel::World* m_world = nullptr;
    bool m_largeMap = false;

    OutputList<WheelTurn> m_wheelTurns;
    OutputList<uint32_t> m_started;
    OutputList<uint32_t> m_stopped;
    OutputList<uint32_t> m_turned;
    OutputList<uint32_t> m_childrenTurned;
    std::set<uint32_t> m_wheeling;
    std::unordered_map<uint32_t, Bob> m_bob;
    std::set<uint32_t> m_bobbing;

    // Per step.
    std::map<uint32_t, float> m_speedFactors;
    std::map<uint32_t, ax::Vec2> m_endPoints;
};

} // namespace systems
