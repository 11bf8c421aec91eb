// The ranged-combat modifiers of the Napoleonic rules ("napoleonicrangedmodifiers"), one per
// type, and the attacks a unit makes by its hit points.
#pragma once

#include "staticmodel/ModifierEntry.h"

#include <rapidjson/fwd.h>

#include <array>
#include <vector>

namespace staticmodel {

inline constexpr std::array<const char*, 19> napoleonicRangedModifierTypeNames{"PartialCover", "FullCover", "Levy",
    "Raw", "Veteran", "Elite", "AttackingFlank", "DefenderColumn", "DefenderOpenOrder", "DefensiveHexEdgeTerrain",
    "FarmWallOrFence", "LowAmmo", "LowVisibility", "InFordOrWaterway", "InWoods", "Uphill", "InBuilding",
    "BehindFence", "BehindEntrenchment"};

class NapoleonicRangedModifierTable {
public:
    // Reads the value of the key (null when absent). Throws InvalidDefinition when a type's entry
    // lacks "amount" or "description".
    explicit NapoleonicRangedModifierTable(const rapidjson::Value* value);

    // The entry of `type`; a type outside the table gives type 0.
    const RangedModifierEntry& get(int type) const;
    std::size_t size() const { return m_entries.size(); }
    // Attacks of a unit with `hitPoints`: the hit points themselves without a list, 0 below 1,
    // the last element past the list, else element hitPoints - 1.
    float attacksByHitPoints(int hitPoints) const;

private:
    std::vector<RangedModifierEntry> m_entries;
    std::vector<float> m_attacksByHitPoints;
};

} // namespace staticmodel
