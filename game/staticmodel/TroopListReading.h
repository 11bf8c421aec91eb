// Reading shared by the Napoleonic and Ancient troop lists.
#pragma once

#include <rapidjson/fwd.h>

#include <array>
#include <cstddef>
#include <string>
#include <utility>

namespace staticmodel {

// One troop type's entry as read: when `complete` is false the entry had members of the wrong
// JSON type and the type takes the defaults (its key as description and abbreviation, zeros).
struct TroopEntry {
    bool complete = false;
    std::string description;
    std::string abbreviation;
};

// Reads the common members of one type's entry; fills `modifiers` (count `n`) when complete.
// `retreats` (may be null) names the array that Ancient types also need. Throws InvalidDefinition
// on a structural fault.
TroopEntry readTroopEntry(const rapidjson::Value& entry, const char* modifierMessage, float* modifiers, std::size_t n,
    const char* retreatsKey, int* retreats);

// The close-combat result pair for `advantage`; `invalidMessage` is logged (debug) and `valid`
// cleared when the advantage lies beyond 100.
std::pair<int, int> lookupCombatResult(int advantage, const char* invalidMessage, bool& valid);

} // namespace staticmodel
