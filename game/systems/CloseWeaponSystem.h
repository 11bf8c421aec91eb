// Carries out the close-combat requests of the step: announcements give PreFire for the melee
// animation; resolutions go to the close-combat rules of the defender's family (horse-and-musket,
// space or ancient), or, when the attacker is a minefield, are settled here with one die per
// attack. Units left without strength are destroyed with their children. Sixth in the step order.
#pragma once

#include "core/Forward.h"
#include "gamerules/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/System.h"

#include <cstdint>

namespace systems {

class BehaviourTreeSystem;

class CloseWeaponSystem final : public System {
public:
    CloseWeaponSystem(state::EntityManager& entities, BehaviourTreeSystem& behaviourTrees, scripting::EventManager& events,
        const staticmodel::Mod& mod, logic::CombatInfo& combat, logic::PositionInfo& positions,
        const core::PlayerRoster& players, state::TurnRecords& records, gamerules::Die& die,
        gamerules::BattleLogSink* battleLog = nullptr);

    // The rules' further services (display names, the trees' answers, the leadership modifiers);
    // each may stay null.
    void setRuleServices(const logic::EntityInfo* entityInfo, const logic::BehaviourQueries* behaviours,
        const staticmodel::MoraleModifierTable* morale)
    {
        m_entityInfo = entityInfo;
        m_behaviours = behaviours;
        m_morale = morale;
    }

    void update(bool moreStepsThisFrame, float dt) override;
    void scenarioLoaded(const staticmodel::World& world) override { m_world = &world; }
    // The session destroys the world after closing the scenario, so the system lets it go.
    void scenarioClosed() override { m_world = nullptr; }

    // The minefield `minefield` attacks `victim`: one D6 per attack (one for a unit-hit-points
    // target, else one per strength point), each 5 or 6 costing one strength.
    void minefieldAttack(uint32_t minefield, uint32_t victim, const staticmodel::WeaponSpec& weapon);

private:
    void closeCombat(uint32_t attacker, uint32_t target, const staticmodel::WeaponSpec* weapon, bool moved);
    // Destroys, with its children, the defender left without strength (or, when `moraleCounts`,
    // without morale) and the attacker left without strength.
    void removeTheFallen(uint32_t attacker, uint32_t defender, bool moraleCounts);

    state::EntityManager& m_entities;
    BehaviourTreeSystem& m_behaviourTrees;
    scripting::EventManager& m_events;
    const staticmodel::Mod& m_mod;
    logic::CombatInfo& m_combat;
    logic::PositionInfo& m_positions;
    const core::PlayerRoster& m_players;
    state::TurnRecords& m_records;
    gamerules::Die& m_die;
    gamerules::BattleLogSink* m_battleLog;
    const logic::EntityInfo* m_entityInfo = nullptr;
    const logic::BehaviourQueries* m_behaviours = nullptr;
    const staticmodel::MoraleModifierTable* m_morale = nullptr;
    const staticmodel::World* m_world = nullptr;
};

} // namespace systems
