// The victory points a unit is worth, with what it has taken in from units that joined it.
#pragma once

#include "components/KeyedComponent.h"

#include <cstdint>

namespace components {

class VictoryPointsComponent final : public keyed::KeyedComponent<VictoryPointsComponent, ComponentType::VictoryPoints> {
public:
    // The keys of the saved form, in written order.
    static const keyed::Table<VictoryPointsComponent>& keys();

    float value = 0.0f;            // "v"
    float mergedValue = 0.0f;      // "mv": of the units that have joined this one
    uint32_t mergedCount = 0;      // "mc": how many units have joined this one
    float additionalPoints = 0.0f; // "ap"
};

} // namespace components
