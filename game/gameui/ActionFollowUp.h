// What follows a completed action of the local player: the attacks the plan view scheduled for
// this turn, the next shot of a Space unit's attack sequence, and whether the acting unit stays
// selected. Each works only through the local player's possible orders; `BattleScope` answers the
// turns with them over the battle's current local player.
#pragma once

#include "gameui/common/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <set>

namespace gameui {

// What the follow-ups read and write besides the local player's possible orders.
struct FollowUpServices {
    // The mod, the entity store and the queries over it.
    const CombatServices& combat;
    systems::ReplaySystem& replay;
    replay::GameLog& log;
};

// Issues the planned attacks on hexes due this turn, each unit's first non-spawning ranged weapon
// firing; leaves no unit selected. True when one was issued.
bool issuePlannedAttacks(orders::PossibleOrders& possible, const FollowUpServices& services);

// After a Space unit fired: the next worthwhile shot of the same weapon group at the same target,
// issued (true); otherwise the sequence's summary goes to the game log (false).
bool continueAttackSequence(orders::PossibleOrders& possible, const FollowUpServices& services,
    const staticmodel::World* world, uint32_t unit);

// Whether the unit, still selected in `possible`, has anything left worth keeping it selected for:
// a move or attack, a facing or plan, or carried units among `ready`.
bool keepsSelection(const orders::PossibleOrders& possible, const state::EntityManager& entities, uint32_t unit,
    const std::set<uint32_t>& ready);

} // namespace gameui
