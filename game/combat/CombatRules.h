// Small steps that several combat families share: where an entity stands, cover in a hex, the
// averaging of rolled with expected hits, and the scenario switch that turns that averaging off.
#pragma once

#include "gamerules/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <string>

namespace gamerules {
enum class Smoke;
} // namespace gamerules

namespace combat {

struct CombatContext;

namespace rules {

// The hex under the entity's Position; null without a World, a Position or off the map.
const staticmodel::Hex* hexOf(const CombatContext& context, uint32_t id);

// Whether the turn counter's "dls" switch asks for rolled hits as rolled (no turn counter: no).
bool usesRolledHits(const CombatContext& context);

// Half the sum of rolled and expected hits, rounded down, plus one more when one uniform draw
// falls below the fraction (single precision throughout). Draws exactly one uniform value.
int32_t averagedHits(float expected, int32_t rolled, gamerules::Die& die);

// Which of a Cover component's two levels a rule reads: "s" against soft targets, "h" against
// armoured ones.
enum class CoverAgainst { Soft, Hard };

// The largest cover level of the kind asked among the entities in the hex that carry a Cover
// component; 0 for none or a hex off the map.
int32_t largestEntityCover(const CombatContext& context, int32_t hexIndex, CoverAgainst kind);

// The entity's Quality "q", or -1 without a Quality component.
int32_t qualityOf(const CombatContext& context, uint32_t id);
// Whether the entity has a Quality component with its leader flag set.
bool isLeader(const CombatContext& context, uint32_t id);

// The entity's current hit points; -1 without a HitPoints component.
int32_t hitPointsOf(const CombatContext& context, uint32_t id);

// Whether the line of sight from `from` at height level `fromLevel` to `to` at `toLevel` is
// clear by the three-dimensional rule (low blocks ignored); `smoke` tells whether it passed smoke
// (noted only when `noteSmoke` asks).
bool lineOfSightClear(const CombatContext& context, const staticmodel::Hex& from, int32_t fromLevel,
    const staticmodel::Hex& to, int32_t toLevel, gamerules::Smoke noteSmoke, bool& smoke);

// The name a combat report gives the entity: its display name, or its id without entity queries.
std::string displayNameOf(const CombatContext& context, uint32_t id);
// The same with its side's name first ("French Line Infantry"), so that a line naming both units
// of a fight says whose each is.
std::string sideAndNameOf(const CombatContext& context, uint32_t id);

// The context's leadership-test modifiers, or a table of zero amounts.
const staticmodel::MoraleModifierTable& moraleTable(const CombatContext& context);

} // namespace rules
} // namespace combat
