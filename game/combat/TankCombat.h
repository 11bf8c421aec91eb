// Ranged fire on a target with a TankDefence (the WW2 era): shots whose chance to score comes
// from the odds of the attack value (the weapon's strength after the attacker's modifiers) against
// the defence value (the armour met after the defender's cover). A chance above 1 scores more
// than one hit per shot.
#pragma once

#include "combat/RangedCombat.h"
#include "components/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <vector>

namespace combat {

struct ResolutionServices;

class TankCombat final : public RangedCombat {
public:
    // Evaluates `weapon` fired by `attacker` from `attackerHex` (null: no hex) at `target`.
    // `hypothetical` (the attacker imagined on another hex) skips the moved test; a non-null
    // `defenceOverride` replaces the target's TankDefence and also skips it.
    TankCombat(uint32_t attacker, uint32_t target, const staticmodel::RangedWeaponSpec* weapon,
        const CombatContext& context, const staticmodel::Hex* attackerHex, bool hypothetical,
        const components::TankDefenceComponent* defenceOverride);
    // The same from the attacker's current hex.
    TankCombat(uint32_t attacker, uint32_t target, const staticmodel::RangedWeaponSpec* weapon,
        const CombatContext& context);

    float expectedResult() const override { return expectedHits; }

    // Rolls each shot and applies the hits; true when the target's hit points minus the hits are 0
    // or less. Writes the flank-shot value and the unobserved flag. A target without HitPoints or
    // off the map is left untouched and no die is drawn.
    static bool resolve(uint32_t attacker, uint32_t target, const staticmodel::RangedWeaponSpec* weapon,
        const CombatContext& context, const ResolutionServices& services, int32_t& flank, bool& unobserved);

    int32_t distance = 1;
    bool armouredTarget = false;
    float strength = 0.0f;
    int32_t shots = 0;
    int32_t attackerStrength = 0;
    float armour = 0.0f;
    float attackValue = 0.0f;
    float defenceValue = 0.0f;
    float oddsRatio = 0.0f;
    float chancePerShot = 0.0f;
    float expectedHits = 0.0f;
    int32_t flankShot = 0;
    bool unobserved = false;
    bool guaranteedHit = false;
    float movingMultiplier = 1.0f;
    std::vector<const staticmodel::ModifierEntry*> attackerModifiers;
    std::vector<const staticmodel::ModifierEntry*> defenderModifiers;
    const staticmodel::RangedWeaponSpec* weapon = nullptr;

private:
    void evaluate(uint32_t attacker, uint32_t target, const CombatContext& context, const staticmodel::Hex* attackerHex,
        bool hypothetical, const components::TankDefenceComponent* defenceOverride);
};

} // namespace combat
