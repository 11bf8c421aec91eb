// The result of judging a close combat between an attacker and the adjacent defender. One class
// per rules family derives from it (Napoleonic, Ancient, Space); the defender's defence component
// decides which. Building the object evaluates without changing anything; a family's `resolve`
// evaluates again, rolls, applies the losses and fires the events. A family without some figure
// answers 0, 0.0 or an empty list.
#pragma once

#include "staticmodel/CloseModifier.h"

#include <cstdint>
#include <vector>

namespace combat {

class CloseCombat {
public:
    using Modifiers = std::vector<const staticmodel::CloseModifier*>;

    virtual ~CloseCombat() = default;

    virtual int32_t getAttackerTroopType() const { return 0; }
    virtual int32_t getDefenderTroopType() const { return 0; }
    virtual int32_t getBaseFactor() const { return 0; }
    // Copies of the modifier lists; the modifiers belong to the Mod.
    virtual Modifiers getAttackerModifiers() const { return {}; }
    virtual Modifiers getDefenderModifiers() const { return {}; }
    virtual int32_t getAttackerModifierTotal() const { return 0; }
    virtual int32_t getDefenderModifierTotal() const { return 0; }
    // Chance that one die of that side hits.
    virtual float getDefenderHitChance() const { return 0.0f; }
    virtual float getAttackerHitChance() const { return 0.0f; }
    virtual int32_t getAttackerDice() const { return 0; }
    virtual int32_t getDefenderDice() const { return 0; }
    // The number an attacker's die must reach; 0 where a family publishes none.
    virtual int32_t getAttackerToHit() const { return 0; }
};

} // namespace combat
