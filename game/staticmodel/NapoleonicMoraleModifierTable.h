// The morale modifiers of the Napoleonic rules ("napoleonicmoralemodifiers"), one per type.
#pragma once

#include "staticmodel/ModifierEntry.h"

#include <rapidjson/fwd.h>

#include <array>
#include <vector>

namespace staticmodel {

enum class NapoleonicMoraleModifierType : int {
    InWaterway, InWoods, Uphill, InBuilding, BehindFence, BehindEntrenchment, Elite, WithGeneral
};
inline constexpr std::array<const char*, 8> napoleonicMoraleModifierTypeNames{
    "InWaterway", "InWoods", "Uphill", "InBuilding", "BehindFence", "BehindEntrenchment", "Elite", "WithGeneral"};

class NapoleonicMoraleModifierTable {
public:
    // Reads the value of the key (null when absent). Throws InvalidDefinition when a type's entry
    // lacks "amount" or "description".
    explicit NapoleonicMoraleModifierTable(const rapidjson::Value* value);

    const ModifierEntry& get(NapoleonicMoraleModifierType type) const { return m_entries[static_cast<std::size_t>(type)]; }

private:
    std::vector<ModifierEntry> m_entries;
};

} // namespace staticmodel
