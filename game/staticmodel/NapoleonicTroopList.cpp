/*
 * Builds the troop types in the order of their names and looks up close-combat results. Each troop
 * holds one modifier per opposing type, so the modifier array and the troop list share the same
 * numbering.
 */
#include "staticmodel/NapoleonicTroopList.h"

#include "staticmodel/JsonRequire.h"
#include "staticmodel/TroopListReading.h"

#include <rapidjson/document.h>

namespace staticmodel {

NapoleonicTroopList::NapoleonicTroopList(const rapidjson::Value* value)
{
    const bool present = value && value->IsObject();
    for (std::size_t i = 0; i < NapoleonicTroop::Count; ++i) {
        const char* key = napoleonicTroopNames.names[i];
        std::array<float, NapoleonicTroop::Count> modifiers{};
        TroopEntry entry;
        if (present) {
            const auto& member = requireMember(*value, key);
            if (member.IsObject())
                entry = readTroopEntry(member, "Unrecognised value for Napoleonic troop modifier: '%s'", modifiers.data(),
                    modifiers.size(), nullptr, nullptr);
        }
        // readTroopEntry is handed the modifier array itself, so an incomplete entry may have
        // filled part of it. Clearing it keeps such values out of the default troop.
        if (!entry.complete) {
            modifiers.fill(0.0f);
            entry.description = entry.abbreviation = key;
        }
        m_troops.emplace_back(static_cast<int>(i), entry.description, entry.abbreviation, modifiers);
    }
}

const NapoleonicTroop* NapoleonicTroopList::troopType(int index) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    return index >= 0 && static_cast<std::size_t>(index) < m_troops.size() ? &m_troops[static_cast<std::size_t>(index)] : nullptr;
}

std::pair<int, int> NapoleonicTroopList::combatResult(int advantage)
{
    bool valid = true;
    return lookupCombatResult(advantage, "Invalid Napoleonic combat.", valid);
}

} // namespace staticmodel
