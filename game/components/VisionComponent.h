// How far a unit sees.
#pragma once

#include "components/KeyedComponent.h"

#include <cstdint>

namespace components {

class VisionComponent final : public keyed::KeyedComponent<VisionComponent, ComponentType::Vision> {
public:
    // The keys "r", "er", "o"; every one is compared.
    static const keyed::Table<VisionComponent>& keys();

    int32_t r = 1;   // sight range in hexes: a hex further away is not seen
    int32_t er = -1; // second range, -1 for none
    bool o = false;  // observer flag
};

} // namespace components
