// What follows a completed action of the local player: the attacks the plan view scheduled for
// this turn, the next shot of a Space unit's attack sequence, and whether the acting unit stays
// selected. Each works only through the local player's possible orders. `ActionFollowUp` answers
// the turns' `FollowUpPort` with them over the battle's current local player.
#pragma once

#include "gameui/Forward.h"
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

// What the turns ask after an action of the local player. Answered by `ActionFollowUp`.
class FollowUpPort {
public:
    // The planned attacks due this turn; true when one was issued.
    virtual bool issuePlannedAttacks() = 0;
    // The next shot of the unit's attack sequence; true when it was issued.
    virtual bool continueAttackSequence(uint32_t unit) = 0;
    virtual bool keepsSelection(uint32_t unit, const std::set<uint32_t>& ready) const = 0;
    // The summary of the local side's attack sequence goes to the battle's log.
    virtual void logSequenceSummary() = 0;

protected:
    ~FollowUpPort() = default;
};

// The follow-ups above over the local player's possible orders the battle lends; each is asked
// only while there is a local player. Lives as long as the in-game UI.
class ActionFollowUp final : public FollowUpPort {
public:
    ActionFollowUp(const FollowUpServices& services, const BattleScope& battle) : m_services(services), m_battle(battle) {}

    bool issuePlannedAttacks() override;
    bool continueAttackSequence(uint32_t unit) override;
    bool keepsSelection(uint32_t unit, const std::set<uint32_t>& ready) const override;
    void logSequenceSummary() override;

private:
    FollowUpServices m_services;
    const BattleScope& m_battle;
};

} // namespace gameui
