// A unit's morale pool.
#pragma once

#include "components/KeyedComponent.h"

#include <cstdint>

namespace components {

class MoralePointsComponent final : public keyed::KeyedComponent<MoralePointsComponent, ComponentType::MoralePoints> {
public:
    // The keys "c", "f" and the rallied flag "r"; every one is compared, so that a save made
    // during a turn keeps the flag.
    static const keyed::Table<MoralePointsComponent>& keys();

    uint32_t c = 0;       // current morale points: a force march succeeds when its roll does not exceed them
    uint32_t f = 0;       // second morale value (the maximum)
    bool rallied = false; // rallied or was rallied this turn (blocks moving and rallying); cleared when a turn ends
};

} // namespace components
