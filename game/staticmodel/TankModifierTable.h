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
    explicit TankModifierTable(std::vector<staticmodel::ModifierEntry> entries) : entries_(std::move(entries)) {}

    // The entry of `type` (0-6); a type past the table gives type 0.
    const staticmodel::ModifierEntry& get(std::size_t type) const { return entries_[type < entries_.size() ? type : 0]; }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<staticmodel::ModifierEntry> entries_;
};

// Reads the table from the value of "tankmodifiers" (null when the key is absent).
TankModifierTable readRangedModifiers(const rapidjson::Value* value);

} // namespace staticmodel
