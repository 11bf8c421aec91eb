// The result of judging one ranged attack. One class per rules family derives from it; the
// target's defence component decides which (CombatFactory). A rule object is complete once
// constructed: its constructor evaluates everything and draws no dice, and it may then be read
// any number of times. Only a family's `resolve` draws dice.
#pragma once

namespace combat {

struct CombatContext;

class RangedCombat {
public:
    virtual ~RangedCombat() = default;

    // The family's expected outcome: expected hits, or the expected strength loss (modern rule).
    virtual float expectedResult() const = 0;
    // The chance that the target survives the fire of the attacker's whole weapon group; 1 in
    // every family but the modern one.
    virtual float survivalChance(const CombatContext&) const { return 1.0f; }
};

} // namespace combat
