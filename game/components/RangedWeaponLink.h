// One weapon mount of a ranged-weapon component: the weapon and the state of that mount.
#pragma once

#include "components/KeyedComponent.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <vector>

namespace components {

struct RangedWeaponLink {
    // The full circle; arcs of 3π/2 and more count as all round.
    static constexpr float kFullArc = 6.2831855f;
    static constexpr float kAllRoundArc = 4.712389f;

    // The link keys, in written order; every key is compared (the weapon by identity).
    static const keyed::Table<RangedWeaponLink>& keys();

    const staticmodel::RangedWeaponSpec* weapon = nullptr; // "w" (owned by the weapon manager)
    bool fired = false;                                     // "f": fired this turn
    float moveRateMultiplier = 1.0f;                        // "masm": post-move rate-of-fire multiplier
    float rd = 0.0f;                                        // "rd"
    float sfo = 0.0f;                                       // "sfo"
    float arc = kFullArc;                                   // "as": arc width, radians
    // Muzzle indices: one "Fire" event per index when the link fires; [0] once read.
    std::vector<int32_t> muzzles;                           // "m"
    bool swf = false;                                       // "swf"
    int32_t g = 0;                                          // "g"
    int32_t rf = 0;                                         // "rf"
    int32_t s = 0;                                          // "s"
    bool o = false;                                         // "o"
    int32_t li = 0;                                         // "li"

    bool operator==(const RangedWeaponLink& other) const { return keys().equals(*this, other); }
};

} // namespace components
