// Close combat of the Ancient rules: the melee, or the impact of a charge, between two units with
// an AncientDefence. Troop types, armour, phalanx, fragility, shock, ground, flank and generals
// give each side modifiers; the result table and the dice follow the Napoleonic rule, with each
// side throwing one die per hit point (no cap). Building evaluates; `resolve` rolls.
#pragma once

#include "combat/TableCloseCombat.h"
#include "staticmodel/Forward.h"

#include <cstdint>

namespace combat {

struct CombatContext;
struct ResolutionServices;

class AncientCloseCombat final : public TableCloseCombat {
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

    // The attacker's to-hit number is not published through the base slot.
    int32_t getAttackerToHit() const override { return 0; }

    bool charge = false;
    uint32_t defenderId;
    uint32_t attackerId;

    bool hasAttackerModifier(int32_t type) const;
    bool hasDefenderModifier(int32_t type) const;

private:
    void evaluate(const CombatContext& context, const staticmodel::WeaponSpec* attackerWeapon,
        const staticmodel::Hex* attackHex);
};

} // namespace combat
