// The common part of the Napoleonic and Ancient close combats: both collect modifiers per side,
// read the twelve-sided-die numbers from the result table, throw one die per hit point and fire
// the same events. This holds their shared figures, answers the base slots from them and does
// the shared rolling.
#pragma once

#include "combat/CloseCombat.h"

#include <cstdint>
#include <string>

namespace combat {

struct CombatContext;
struct ResolutionServices;

class TableCloseCombat : public CloseCombat {
public:
    int32_t getAttackerTroopType() const override { return attackerTroopType; }
    int32_t getDefenderTroopType() const override { return defenderTroopType; }
    int32_t getBaseFactor() const override { return baseFactor; }
    Modifiers getAttackerModifiers() const override { return attackerModifiers; }
    Modifiers getDefenderModifiers() const override { return defenderModifiers; }
    int32_t getAttackerModifierTotal() const override { return attackerModifierTotal; }
    int32_t getDefenderModifierTotal() const override { return defenderModifierTotal; }
    float getDefenderHitChance() const override { return defenderHitChance; }
    float getAttackerHitChance() const override { return attackerHitChance; }
    int32_t getAttackerDice() const override { return attackerDice; }
    int32_t getDefenderDice() const override { return defenderDice; }
    int32_t getAttackerToHit() const override { return attackerToHit; }

    int32_t attackerTroopType = 0;
    int32_t defenderTroopType = 0;
    Modifiers attackerModifiers;
    Modifiers defenderModifiers;
    int32_t baseFactor = 0;
    int32_t attackerModifierTotal = 0;
    int32_t defenderModifierTotal = 0;
    int32_t netAdvantage = 0;
    int32_t attackerToHit = 13;
    int32_t defenderToHit = 13;
    int32_t attackerDice = 0;
    int32_t defenderDice = 0;
    float defenderHitChance = 0.0f;
    float attackerHitChance = 0.0f;
    float expectedDefenderHits = 0.0f;
    float expectedAttackerHits = 0.0f;
    int32_t evasion = 0;
    bool chargeAllowed = true;
    // False when the evaluation stopped at a missing component or hex.
    bool evaluated = false;

protected:
    // Hits each side scores: the attacker's dice and averaging draw, then the defender's.
    struct Hits {
        int32_t byAttacker = 0;
        int32_t byDefender = 0;
    };
    Hits rollHits(const CombatContext& context, const ResolutionServices& services) const;
    // Sets the to-hit numbers, chances and expected hits from the result-table pair.
    void setResult(int32_t attackerResult, int32_t defenderResult);
    void setChances();
    // Both "Hit" events and the "CloseCombat" event of a resolved fight.
    static void fireEvents(uint32_t attacker, uint32_t defender, const std::string& weapon, bool flank,
        const Hits& hits, const CombatContext& context, const ResolutionServices& services);
};

} // namespace combat
