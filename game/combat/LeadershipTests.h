// The leadership tests of the Napoleonic rules: the test a unit takes after it lost strength to
// fire, the test a unit takes when charged, and the chances of passing them that the odds views
// show. Also the Napoleonic formations an entity counts as standing in.
#pragma once

#include "components/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <string>

namespace combat {

struct CombatContext;
struct ResolutionServices;

// What one volley did to the defender, as the test after fire counts it.
struct FireSummary {
    uint32_t attacker = 0;
    uint32_t defender = 0;
    int32_t hitsFromShooting = 0;   // counted as "HitFromShooting"
    int32_t strengthLosses = 0;     // counted as "CurrentStrengthPointLoss"
    bool closingFire = false;
};

// Two dice, failing on double one and passing on double six; otherwise passed when their sum plus
// the modifiers exceeds a threshold set by the unit's quality. Fires "LeadershipTest" (cause: the
// closing-fire flag).
void leadershipTestAfterFire(const staticmodel::MoraleModifierTable& table, const FireSummary& summary,
    const CombatContext& context, const ResolutionServices& services);
// The test of `tested` charged by `charger` from distance class 2, 4 or 5; true when passed.
// Fires "LeadershipTest" with cause 2.
bool leadershipTestWhenCharged(const staticmodel::MoraleModifierTable& table, uint32_t tested, uint32_t charger,
    int32_t distanceClass, bool attemptingSquare, const CombatContext& context, const ResolutionServices& services);
// Chances of passing, held to 0.028 .. 0.972.
float leadershipChanceAfterFire(const staticmodel::MoraleModifierTable& table, const FireSummary& summary,
    const CombatContext& context);
float leadershipChanceWhenCharged(const staticmodel::MoraleModifierTable& table, uint32_t tested, uint32_t charger,
    int32_t distanceClass, bool attemptingSquare, const CombatContext& context);

// The formation (NapoleonicFormation value) the entity counts as: its NapoleonicDefence "f", else
// its Ancient troop type mapped to a formation, else Line.
int32_t formationOf(const CombatContext& context, uint32_t id);
// The same from components a unit would have (either may be null).
int32_t formationOfComponents(const components::NapoleonicDefenceComponent* napoleonic,
    const components::AncientDefenceComponent* ancient);
// The formation's display text through the message catalogue; empty for an unknown value.
std::string formationDisplayName(int32_t formation);

} // namespace combat
