// Projectiles in flight: every step each projectile is checked against its target point; when it
// has arrived (or passed the target) the shot is resolved by the combat rules of the target's
// family, whatever the weapon leaves on a hex is spawned, Hit or Miss is fired, killed targets
// are destroyed and the projectile is removed. Only the first projectile of a shot has an effect;
// the others are removed on arrival. Seventh in the step order, after the move system has moved
// the projectiles. (The drawing of projectiles comes with the map presentation.)
#pragma once

#include "base/Vec3.h"
#include "systems/System.h"

#include <cstdint>
#include <vector>

namespace core {
class PlayerRoster;
}
namespace components {
class BlueprintManager;
class ProjectileComponent;
}
namespace gamerules {
class BattleLogSink;
class CombatReplayRecords;
class Die;
class MoraleModifierTable;
}
namespace logic {
class BehaviourQueries;
class CombatInfo;
class EntityInfo;
class PositionInfo;
}
namespace scripting {
class EventManager;
}
namespace staticmodel {
class Mod;
class World;
}
namespace state {
class EntityManager;
class Spawner;
}

namespace systems {

class ProjectileSystem final : public System {
public:
    // The angle between the flight and the way to the target at which a projectile counts as
    // arrived (81 degrees).
    static constexpr float kArrivalAngle = 1.4137167f;

    ProjectileSystem(state::EntityManager& entities, scripting::EventManager& events, const staticmodel::Mod& mod,
        logic::CombatInfo& combat, logic::PositionInfo& positions, state::Spawner& spawner,
        components::BlueprintManager& blueprints, const core::PlayerRoster& players, gamerules::CombatReplayRecords& replay,
        gamerules::Die& die, gamerules::BattleLogSink* battleLog = nullptr);

    // The combat rules' optional services: display names, the behaviour trees' answers and the
    // leadership-test table (each may stay null).
    void setCombatServices(const logic::EntityInfo* entityInfo, const logic::BehaviourQueries* behaviours,
        const gamerules::MoraleModifierTable* morale)
    {
        m_entityInfo = entityInfo;
        m_behaviourQueries = behaviours;
        m_morale = morale;
    }

    void update(bool moreStepsThisFrame, float dt) override;
    void scenarioLoaded(const staticmodel::World& world) override { m_world = &world; }
    void scenarioClosed() override { m_world = nullptr; }

private:
    void arrive(uint32_t projectile, components::ProjectileComponent& fields, const ax::Vec3& target, bool hasTargetEntity);
    void entityImpact(uint32_t projectile, const components::ProjectileComponent& fields, uint32_t target, const ax::Vec3& at);
    void hexImpact(uint32_t projectile, const components::ProjectileComponent& fields, int32_t hex);
    void markHit(uint32_t entity);

    state::EntityManager& m_entities;
    scripting::EventManager& m_events;
    const staticmodel::Mod& m_mod;
    logic::CombatInfo& m_combat;
    logic::PositionInfo& m_positions;
    state::Spawner& m_spawner;
    components::BlueprintManager& m_blueprints;
    const core::PlayerRoster& m_players;
    gamerules::CombatReplayRecords& m_replay;
    gamerules::Die& m_die;
    gamerules::BattleLogSink* m_battleLog;
    const logic::EntityInfo* m_entityInfo = nullptr;
    const logic::BehaviourQueries* m_behaviourQueries = nullptr;
    const gamerules::MoraleModifierTable* m_morale = nullptr;
    const staticmodel::World* m_world = nullptr;
};

} // namespace systems
