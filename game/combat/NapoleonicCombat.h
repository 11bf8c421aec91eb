// Ranged fire on any target with a NapoleonicDefence or an AncientDefence (the Napoleonic, QSV,
// Ancient and Renaissance eras): a number of twelve-sided dice, each hitting on a number set by
// the modifiers, and a leadership test for a target that took hits.
#pragma once

#include "combat/EventReport.h"
#include "combat/RangedCombat.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <string>
#include <vector>

namespace combat {

struct ResolutionServices;

class NapoleonicCombat final : public RangedCombat {
public:
    // Evaluates `weapon` fired by `attacker` from `attackerHex` in `formation` at `defender` in
    // `defenderHex` (null: its current hex, with a warning). `hypothetical` skips the moved test
    // (the attacker imagined on another hex).
    NapoleonicCombat(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec* weapon,
        const CombatContext& context, const staticmodel::Hex* attackerHex, const staticmodel::Hex* defenderHex,
        int32_t formation, bool hypothetical);
    // The same from both current hexes and the attacker's own formation.
    NapoleonicCombat(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec* weapon,
        const CombatContext& context);

    float expectedResult() const override { return expectedHits; }

    // Rolls the attack; true when the defender's hit points minus the hits are 0 or less. An attack
    // whose evaluation was refused rolls nothing and hits nothing. `unobserved` is always cleared.
    static bool resolve(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec* weapon,
        const CombatContext& context, const ResolutionServices& services, bool& unobserved);

    // The account of one resolved attack for the combat-report listeners: who fired at whom with
    // what, the dice and the number each needed, what made the hits differ from the dice (`why`,
    // in words; none when they are the dice), and the hits with the hit points left.
    static EventReport report(const NapoleonicCombat& combat, const CombatContext& context, DiceAnnotation rolls,
        int32_t rolled, int32_t hits, uint32_t hitPointsLeft, const std::vector<std::string>& why);

    float getRangeFactor() const { return rangeFactor; }
    float getStrengthFactor() const { return strengthFactor; }

    // ---- Evaluation (read by the odds view) ----
    int32_t distance = 1;
    float movingMultiplier = 1.0f;
    float rangeFactor = 1.0f;
    float strengthFactor = 1.0f;
    int32_t dice = 1;
    float attackerStrength = 1.0f;
    int32_t modifierTotal = 0;
    int32_t toHit = 7;
    float hitChance = 0.0f;
    float expectedHits = 0.0f;
    std::vector<const staticmodel::RangedModifierEntry*> easierModifiers;
    std::vector<const staticmodel::RangedModifierEntry*> harderModifiers;
    const staticmodel::RangedWeaponSpec* weapon = nullptr;
    bool closingFire = false;
    bool guaranteedHit = false;
    int32_t attackerFormation = 0;
    int32_t defenderFormation = 0;
    uint32_t attacker;
    uint32_t defender;
    // False when the evaluation stopped at a missing component, hex or weapon value.
    bool evaluated = false;

private:
    void evaluate(const CombatContext& context, const staticmodel::Hex* attackerHex,
        const staticmodel::Hex* defenderHex, bool hypothetical);
};

} // namespace combat
