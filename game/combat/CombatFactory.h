// Picks the ranged rule a target gets and reads its numbers, for callers that only want numbers
// (the computer player, its caches and filters, the possible-orders list). The target's defence
// decides, in this order: TankDefence the tank rule; NapoleonicDefence or AncientDefence the
// Napoleonic rule; SpaceDefence the modern rule when the mod uses fire-team combat, else the Space
// rule; none of them, no fire. Keeps no state: calls may nest and draw no dice.
#pragma once

#include "components/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>

namespace combat {

struct CombatContext;

class CombatFactory {
public:
    // Reads through `context`, which must outlive the factory.
    explicit CombatFactory(const CombatContext& context) : m_context(context) {}

    // The expected result of `weapon` (entry `weaponIndex` of `inner`'s weapons) fired by
    // `attacker` from where it stands at `target`; `chance` gets the chance the target comes
    // through (1 for the tank and Napoleonic rules) and is left alone when the target has no
    // defence (result 0).
    float evaluateRangedAttack(uint32_t attacker, uint32_t inner, uint32_t target,
        const staticmodel::RangedWeaponSpec* weapon, int32_t weaponIndex, float& chance) const;

    // The same as if the attacker stood on `attackerHex` in `formation`: the moved tests are
    // skipped, `defenceOverride` replaces the target's TankDefence and `weapons` (null: the
    // attacker's own) is the component the modern and Space rules fire from.
    float evaluateRangedAttackFrom(uint32_t attacker, uint32_t inner, uint32_t target,
        const staticmodel::Hex* attackerHex, const staticmodel::RangedWeaponSpec* weapon, int32_t weaponIndex,
        int32_t formation, const components::RangedWeaponComponent* weapons, bool hypothetical,
        const components::TankDefenceComponent* defenceOverride, float& chance) const;

private:
    const CombatContext& m_context;
};

} // namespace combat
