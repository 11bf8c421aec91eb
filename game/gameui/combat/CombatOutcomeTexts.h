// Short texts of the probable outcome of an evaluated combat of the Space rules, for the player:
// who attacks with what, against whom, and how much damage the attack is expected to do. The
// event log writes them under attack orders, the text variant of the combat analysis shows them
// before an attack is confirmed. Both services only read the game state.
#pragma once

#include "gameui/common/Forward.h"

#include <string>

namespace gameui {

class SpaceRangedAnalysis {
public:
    SpaceRangedAnalysis(state::EntityManager& entities, const logic::EntityInfo& entityInfo, logic::CombatInfo& combatInfo,
        logic::PositionInfo& positionInfo, const staticmodel::Mod& mod);

    // The lines of a Space ranged attack and the other weapons of its group firing with it, joined
    // with "\n"; "" when the attacker or the target is not selectable or `combat` is of another
    // rules family.
    std::string describe(const combat::RangedCombat& combat, const staticmodel::World& world) const;

private:
    state::EntityManager& m_entities;
    const logic::EntityInfo& m_entityInfo;
    logic::CombatInfo& m_combatInfo;
    logic::PositionInfo& m_positionInfo;
    const staticmodel::Mod& m_mod;
};

class SpaceCloseAnalysis {
public:
    SpaceCloseAnalysis(const state::EntityManager& entities, const logic::EntityInfo& entityInfo);

    // The lines of a Space close combat, joined with "\n"; "" when the attacker or the defender is
    // not selectable or `combat` is of another rules family.
    std::string describe(const combat::CloseCombat& combat) const;

private:
    const state::EntityManager& m_entities;
    const logic::EntityInfo& m_entityInfo;
};

// The shown share of `damage` in hit points `current` and `full`: damage / max(current, full) x
// 100 in single precision, rounded to the nearest whole number, ties to even.
int damagePercent(float damage, uint32_t current, uint32_t full);

} // namespace gameui
