// Close combat of the Ancient rules: the melee, or the impact of a charge, between two units with
// an AncientDefence. Troop types, armour, phalanx, fragility, shock, ground, flank and generals
// give each side modifiers; the result table and the dice follow the Napoleonic rule, with each
// side throwing one die per hit point (no cap). Building evaluates; `resolve` rolls.
#pragma once

#include "gamerules/combat/CloseCombat.h"

#include <cstdint>

namespace staticmodel {
class AncientTroop;
class Hex;
struct WeaponSpec;
} // namespace staticmodel

namespace gamerules {

struct CombatContext;
struct ResolutionServices;

class AncientCloseCombat final : public CloseCombat {
public:
    // Evaluates `attacker` (close weapon `attackerWeapon`, may be null) attacking `defender` from
    // `attackHex`; `charge` for the impact of a charge, else a melee.
    AncientCloseCombat(uint32_t attacker, uint32_t defender, const staticmodel::WeaponSpec* attackerWeapon,
        const CombatContext& context, const staticmodel::Hex* attackHex, bool charge);

    // Rolls and applies the fight from the attacker's current hex; `flank` tells whether
    // "AttackingFlank" applied. Nothing happens (and `flank` is not written) when either side lacks
    // HitPoints or the fight could not be evaluated.
    static void resolve(uint32_t attacker, uint32_t defender, const staticmodel::WeaponSpec* attackerWeapon,
        const CombatContext& context, const ResolutionServices& services, bool charge, bool& flank);

    // 0: the defender cannot evade; 1: it may; 2: it may, as a leader. `attackHex` null: the
    // attacker's own hex.
    static int32_t evasionOf(uint32_t defender, uint32_t attacker, const staticmodel::Hex* attackHex,
        const CombatContext& context);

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
    // The attacker's to-hit number is not published through the base slot.
    int32_t getAttackerToHit() const override { return 0; }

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
    bool charge = false;
    int32_t evasion = 0;
    uint32_t defenderId;
    bool chargeAllowed = true;
    uint32_t attackerId;
    // False when the evaluation stopped at a missing component or hex.
    bool evaluated = false;

    bool hasAttackerModifier(int32_t type) const;
    bool hasDefenderModifier(int32_t type) const;

private:
    void evaluate(const CombatContext& context, const staticmodel::WeaponSpec* attackerWeapon,
        const staticmodel::Hex* attackHex);
};

} // namespace gamerules
