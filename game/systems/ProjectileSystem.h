// Projectiles in flight: every step each projectile is checked against its target point; when it
// has arrived (or passed the target) the shot is resolved by the combat rules of the target's
// family, whatever the weapon leaves on a hex is spawned, Hit or Miss is fired, killed targets
// are destroyed and the projectile is removed. Only the first projectile of a shot has an effect;
// the others are removed on arrival. A heavy beam also strikes every unit on its line; smoke
// settles on the hex and, with a blast, on some of its neighbours, each cloud a random variant. Seventh in the step order, after the move system has moved
// the projectiles. (The floating-item system draws projectiles in flight.)
#pragma once

#include "base/Vec2.h"
#include "base/Vec3.h"
#include "combat/CombatContext.h"
#include "components/Forward.h"
#include "core/Forward.h"
#include "gamerules/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/System.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace art {
class ModelResourceManager;
}
namespace state {
class Spawner;
} // namespace state

namespace systems {

class ProjectileSystem final : public System {
public:
    // The angle between the flight and the way to the target at which a projectile counts as
    // arrived (81 degrees).
    static constexpr float kArrivalAngle = 1.4137167f;

    ProjectileSystem(state::EntityManager& entities, scripting::EventManager& events, const staticmodel::Mod& mod,
        logic::CombatInfo& combat, logic::PositionInfo& positions, state::Spawner& spawner,
        components::BlueprintManager& blueprints, const core::PlayerRoster& players, state::TurnRecords& records,
        gamerules::Die& die, gamerules::BattleLogSink* battleLog = nullptr);

    // The rules' further services (display names and bombers, the trees' answers, the leadership
    // modifiers); each may stay null.
    void setRuleServices(const logic::EntityInfo* entityInfo, const logic::BehaviourQueries* behaviours,
        const staticmodel::MoraleModifierTable* morale);
    // Where smoke clouds find their model variants; without them a cloud keeps its model.
    void setModels(staticmodel::ModelSpecManager* specs, art::ModelResourceManager* resources);

    void update(bool moreStepsThisFrame, float dt) override;
    void scenarioLoaded(const staticmodel::World& world) override { m_world = &world; }
    void scenarioClosed() override { m_world = nullptr; }

private:
    void arrive(uint32_t projectile, components::ProjectileComponent& fields, const ax::Vec3& target, bool hasTargetEntity);
    void entityImpact(uint32_t projectile, const components::ProjectileComponent& fields, uint32_t target, const ax::Vec3& at);
    // Every unit with hit points and a space defence on the line between the two hexes, besides
    // the attacker and the target, in ascending id order.
    void beamImpacts(uint32_t projectile, const components::ProjectileComponent& fields, int32_t fromHex, int32_t fromLevel,
        int32_t toHex, int32_t toLevel);
    void hexImpact(uint32_t projectile, const components::ProjectileComponent& fields, int32_t hex, ax::Vec2 flight);
    void spawnBridge(const components::Blueprint& blueprint, const staticmodel::Hex& hex, uint32_t side, ax::Vec2 flight);
    void smokeHex(const components::Blueprint& blueprint, const staticmodel::Hex& hex, uint32_t side);
    void markHit(uint32_t entity);
    combat::CombatContext combatContext() const;

    state::EntityManager& m_entities;
    scripting::EventManager& m_events;
    const staticmodel::Mod& m_mod;
    logic::CombatInfo& m_combat;
    logic::PositionInfo& m_positions;
    state::Spawner& m_spawner;
    components::BlueprintManager& m_blueprints;
    const core::PlayerRoster& m_players;
    state::TurnRecords& m_records;
    gamerules::Die& m_die;
    gamerules::BattleLogSink* m_battleLog;
    const logic::EntityInfo* m_entityInfo = nullptr;
    const logic::BehaviourQueries* m_behaviours = nullptr;
    const staticmodel::MoraleModifierTable* m_morale = nullptr;
    staticmodel::ModelSpecManager* m_modelSpecs = nullptr;
    art::ModelResourceManager* m_modelResources = nullptr;
    std::map<std::string, uint32_t> m_variantCounts; // model base name -> consecutive variants from 0
    const staticmodel::World* m_world = nullptr;
};

} // namespace systems
