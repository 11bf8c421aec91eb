/*
 * Holds the entry parsing and the combat table lookup that the troop lists share. readTroopEntry
 * tells two kinds of bad input apart: members of the wrong JSON type give an incomplete result,
 * while short lists or unusable elements throw. lookupCombatResult turns an advantage into two
 * mirrored positions in one table.
 */
#include "staticmodel/TroopListReading.h"

#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/JsonRequire.h"
#include "staticmodel/TroopType.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

#include <cstdlib>

namespace staticmodel {

TroopEntry readTroopEntry(const rapidjson::Value& entry, const char* modifierMessage, float* modifiers, std::size_t n,
    const char* retreatsKey, int* retreats)
{
    TroopEntry result;
    const auto& description = requireMember(entry, "description");
    const auto& abbreviation = requireMember(entry, "abbr");
    const auto& list = requireMember(entry, "modifiers");
    const rapidjson::Value* retreatList = retreatsKey ? &requireMember(entry, retreatsKey) : nullptr;
    // Returns before either output array is touched, so the caller has to supply the defaults.
    if (!description.IsString() || !abbreviation.IsString() || !list.IsArray() || (retreatList && !retreatList->IsArray()))
        return result;

    // Extra elements are ignored. A throw from the loops below can leave the first part of the
    // output arrays already written.
    if (list.Size() < n)
        throw InvalidDefinition("'modifiers' has fewer elements than there are troop types", &list);
    for (std::size_t j = 0; j < n; ++j) {
        const auto& value = list[static_cast<rapidjson::SizeType>(j)];
        if (value.IsNumber()) {
            modifiers[j] = requireNumberWithin(value, "modifiers", vdl::utils::ranges::kDieModifier);
        } else if (value.IsString()) {
            // "n" marks a pairing with no modifier, stored as 10000, so callers must test for it
            // before doing arithmetic.
            if (std::string(value.GetString()) == "n") {
                modifiers[j] = NoTroopModifier;
            } else {
                // `modifierMessage` is a format string that receives the offending text as its one
                // argument.
                logger_log(LOGGER_WARNING, modifierMessage, value.GetString());
                modifiers[j] = 0.0f;
            }
        } else {
            throw InvalidDefinition("a troop modifier is neither a number nor a string", &value);
        }
    }
    if (retreatList) {
        if (retreatList->Size() < n)
            throw InvalidDefinition(std::string("'") + retreatsKey + "' has fewer elements than there are troop types", retreatList);
        for (std::size_t j = 0; j < n; ++j) {
            const auto& value = (*retreatList)[static_cast<rapidjson::SizeType>(j)];
            // RapidJSON keeps 2.0 as a double, so it is refused here although its value is whole.
            if (!value.IsInt())
                throw InvalidDefinition("a retreat value is not an integer", &value);
            retreats[j] = requireIntValueWithin(value, retreatsKey, vdl::utils::ranges::kHexDistance);
        }
    }
    // Set only after both lists were read in full.
    result.complete = true;
    result.description.assign(description.GetString(), description.GetStringLength());
    result.abbreviation.assign(abbreviation.GetString(), abbreviation.GetStringLength());
    return result;
}

std::pair<int, int> lookupCombatResult(int advantage, const char* invalidMessage, bool& valid)
{
    // Widened before negation, because the lowest int has no positive counterpart in int.
    const long long magnitude = advantage < 0 ? -static_cast<long long>(advantage) : advantage;
    // The lookup still goes on with a clamped advantage. `valid` is never set to true here, so the
    // caller must initialise it.
    if (magnitude > 100) {
        logger_log(LOGGER_DEBUG, "%s", invalidMessage);
        valid = false;
    }
    // The table has 31 entries centred on 15, so the advantage is limited to -15 to 15. An
    // advantage of 20 logs the indexes -5 and 35 it would have needed.
    if (magnitude > 15) {
        logger_log(LOGGER_INFO, "Advantage index out of range: %lld", 15 - magnitude);
        logger_log(LOGGER_INFO, "Disadvantage index out of range: %lld", magnitude + 15);
        advantage = advantage < 0 ? -15 : 15;
    }
    // Advantage 0 reads index 15 twice and gives {8, 8}; 3 reads indexes 12 and 18 and gives {7,
    // 10}; -3 gives the same pair swapped.
    return {combatResultTable[static_cast<std::size_t>(15 - advantage)], combatResultTable[static_cast<std::size_t>(15 + advantage)]};
}

} // namespace staticmodel
