// Close combat of the Napoleonic rules: troop types, formations, ground, cover, flank and
// generals give each side modifiers; the net advantage picks from the result table the number a
// twelve-sided die must reach on each side; each side throws one die per hit point (1 to 10,
// the larger side at most two more than the other). Building evaluates; `resolve` rolls.
#pragma once

#include "gamerules/combat/CloseCombat.h"
#include "gamerules/NapoleonicCloseModifier.h"

#include <cstdint>

namespace staticmodel {
class Hex;
class NapoleonicTroop;
struct WeaponSpec;
} // namespace staticmodel

namespace gamerules {

struct CombatContext;
struct ResolutionServices;

class NapoleonicCloseCombat final : public CloseCombat {
public:
    // Evaluates `attacker` (its close weapon `attackerWeapon`, may be null) attacking `defender`
    // from `attackHex`: its own hex for a melee, the destination of a charge.
    NapoleonicCloseCombat(uint32_t attacker, uint32_t defender, const staticmodel::WeaponSpec* attackerWeapon,
        const CombatContext& context, const staticmodel::Hex* attackHex);
    // The same from the attacker's current hex.
    NapoleonicCloseCombat(uint32_t attacker, uint32_t defender, const staticmodel::WeaponSpec* attackerWeapon,
        const CombatContext& context);

    // Rolls and applies the fight from the attacker's current hex; `flank` tells whether
    // "AttackingFlank" applied. Nothing happens when either side lacks HitPoints or the fight
    // could not be evaluated.
    static void resolve(uint32_t attacker, uint32_t defender, const staticmodel::WeaponSpec* attackerWeapon,
        const CombatContext& context, const ResolutionServices& services, bool& flank);

    // 2 when the defender may evade the attack (a leader, or a loose formation in the open), else 0.
    static int32_t evasionOf(uint32_t defender, uint32_t attacker, const CombatContext& context);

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

    const staticmodel::WeaponSpec* attackerWeapon = nullptr;
    int32_t attackerTroopType = 0;
    int32_t defenderTroopType = 0;
    const staticmodel::NapoleonicTroop* attackerTroop = nullptr;
    const staticmodel::NapoleonicTroop* defenderTroop = nullptr;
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
    // The defender's expected hits with the chance of its fire at the charging attacker.
    float expectedDefenderHitsWithFire = 0.0f;
    int32_t evasion = 0;
    uint32_t defenderId;
    uint32_t attackerId;
    bool chargeAllowed = true;
    // False when the evaluation stopped at a missing component or hex.
    bool evaluated = false;

    bool hasAttackerModifier(int32_t type) const;

private:
    void evaluate(const CombatContext& context, const staticmodel::Hex* attackHex);
    void defensiveFire(const CombatContext& context, const staticmodel::Hex* attackHex);
};

} // namespace gamerules
