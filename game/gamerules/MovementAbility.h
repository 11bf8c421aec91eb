// The movement rule of a unit: how it moves over the map (on land, in the air or at sea). Three
// rule objects exist, built once by the composition root; components hold plain pointers to them.
#pragma once

#include <cstdint>

namespace gamerules {

// The kind of a movement rule, as data files name it ("Land", "Air", "Sea").
enum class MovementAbilityType : int32_t {
    Land = 0,
    Air = 1,
    Sea = 2,
};

class MovementAbility {
public:
    virtual ~MovementAbility() = default;

    // Which of the three rules this is.
    virtual MovementAbilityType kind() const = 0;
};

} // namespace gamerules
