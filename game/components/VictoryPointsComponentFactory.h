// Reads and writes VictoryPoints components: an object, or a bare number that is the unit's value.
#pragma once

#include "components/KeyedFactory.h"
#include "components/VictoryPointsComponent.h"

namespace components {

class VictoryPointsComponentFactory final : public keyed::KeyedFactory<VictoryPointsComponent> {
public:
    // ---- The bare form ----
    bool onUint(uint32_t value) override;
    bool onDouble(double value) override;

private:
    bool readBare(double value);
};

} // namespace components
