// Entries of the rules' modifier tables: a modifier type, how much it counts, how it is described
// and (for the ranged table) which icon shows it.
#pragma once

#include <cstdint>
#include <string>

namespace staticmodel {

struct ModifierEntry {
    int32_t type = 0;
    float amount = 0.0f;
    std::string description;
};

struct RangedModifierEntry {
    int32_t type = 0;
    float amount = 0.0f;
    std::string description;
    std::string icon; // sprite frame name
};

} // namespace staticmodel
