// One weapon mount of a ranged-weapon component: the weapon and the state of that mount.
#pragma once

#include <cstdint>
#include <vector>

namespace staticmodel {
struct RangedWeaponSpec;
}

namespace components {

struct RangedWeaponLink {
    // Arc widths of this size and more count as all round.
    static constexpr float kFullArc = 6.2831855f;
    static constexpr float kAllRoundArc = 4.712389f;

    const staticmodel::RangedWeaponSpec* weapon = nullptr; // "w" (owned by the weapon manager)
    bool fired = false;                                     // "f": fired this turn
    float moveRateMultiplier = 1.0f;                        // "masm": post-move rate-of-fire multiplier
    float sfo = 0.0f;                                       // "sfo"
    float arc = kFullArc;                                   // "as": arc width, radians
    float rd = 0.0f;                                        // "rd"
    bool swf = false;                                       // "swf"
    int32_t g = 0;                                          // "g"
    int32_t rf = 0;                                         // "rf"
    int32_t s = 0;                                          // "s"
    bool o = false;                                         // "o"
    int32_t li = 0;                                         // "li"
    std::vector<int32_t> muzzles;                           // "m": [0] once read

    bool operator==(const RangedWeaponLink&) const = default;
};

} // namespace components
