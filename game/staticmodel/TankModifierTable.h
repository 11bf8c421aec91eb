// The ranged modifiers of the tank rules ("tankmodifiers" of data/mod.json).
#pragma once

#include "staticmodel/ModifierEntry.h"

#include <rapidjson/fwd.h>

#include <array>
#include <vector>

namespace staticmodel {

inline constexpr std::array<const char*, 7> tankModifierTypeNames{
    "PartialCover", "FullCover", "Levy", "Raw", "Veteran", "Elite", "CoverFromHills"};

class TankModifierTable {
public:
    explicit TankModifierTable(std::vector<staticmodel::ModifierEntry> entries) : m_entries(std::move(entries)) {}

    // The entry of `type` (0-6); a type past the table gives type 0.
    const staticmodel::ModifierEntry& get(std::size_t type) const { return m_entries[type < m_entries.size() ? type : 0]; }
    std::size_t size() const { return m_entries.size(); }

private:
    std::vector<staticmodel::ModifierEntry> m_entries;
};

// Reads the table from the value of "tankmodifiers" (null when the key is absent).
TankModifierTable readRangedModifiers(const rapidjson::Value* value);

} // namespace staticmodel
