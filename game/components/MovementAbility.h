// The movement rule of a unit: how it moves over the map (on land, in the air or at sea). Three
// rule objects exist, built once by the composition root; components hold plain pointers to them.
// Declared beside the component that holds it; the rules (game/gamerules) implement it.
#pragma once

#include <cstdint>

namespace staticmodel {
class Hex;
}

namespace gamerules {

struct MovementContext;

// The kind of a movement rule, as data files name it ("Land", "Air", "Sea").
enum class MovementAbilityType : int32_t {
    Land = 0,
    Air = 1,
    Sea = 2,
};

class MovementAbility {
public:
    // Answers of `moveCost`: 1 and 2 let the unit in, 0 and 3 keep it out.
    static constexpr int kMayNotEnter = 0;
    static constexpr int kMayEnter = 1;
    // The boarding value `moveCost` reports when the unit gets in by boarding a carrier there.
    static constexpr int kNotBoarding = 0;
    static constexpr int kBoards = 2;

    // Whether a `moveCost` answer lets the unit in.
    static constexpr bool allows(int answer) { return answer == 1 || answer == 2; }

    virtual ~MovementAbility() = default;

    // Whether the unit described by `context` may enter or stand in `hex` (see the answers
    // above); `boarding` becomes kBoards when it gets in only by boarding a carrier, else kNotBoarding.
    virtual int moveCost(const MovementContext& context, const staticmodel::Hex& hex, int& boarding) const = 0;
    // Which of the three rules this is.
    virtual MovementAbilityType kind() const = 0;
};

} // namespace gamerules
