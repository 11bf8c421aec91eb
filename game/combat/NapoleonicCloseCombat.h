// Close combat of the Napoleonic rules: troop types, formations, ground, cover, flank and
// generals give each side modifiers; the net advantage picks from the result table the number a
// twelve-sided die must reach on each side; each side throws one die per hit point (1 to 10,
// the larger side at most two more than the other). Building evaluates; `resolve` rolls.
#pragma once

#include "combat/TableCloseCombat.h"
#include "staticmodel/Forward.h"
#include "staticmodel/NapoleonicCloseModifier.h"

#include <cstdint>

namespace combat {

struct CombatContext;
struct ResolutionServices;

class NapoleonicCloseCombat final : public TableCloseCombat {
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

    const staticmodel::WeaponSpec* attackerWeapon = nullptr;
    const staticmodel::NapoleonicTroop* attackerTroop = nullptr;
    const staticmodel::NapoleonicTroop* defenderTroop = nullptr;
    // The defender's expected hits with the chance of its fire at the charging attacker.
    float expectedDefenderHitsWithFire = 0.0f;
    uint32_t defenderId;
    uint32_t attackerId;

    bool hasAttackerModifier(int32_t type) const;

private:
    void evaluate(const CombatContext& context, const staticmodel::Hex* attackHex);
    void defensiveFire(const CombatContext& context, const staticmodel::Hex* attackHex);
};

} // namespace combat
