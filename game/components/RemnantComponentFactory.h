// Reads the Remnant component from a bare number (the countdown) or an object {"c", "s"}; writes
// the object.
#pragma once

#include "components/KeyedFactory.h"
#include "components/RemnantComponent.h"

namespace components {

class RemnantComponentFactory final : public keyed::KeyedFactory<RemnantComponent> {
public:
    // A double outside any object is the whole value: the countdown.
    bool onDouble(double value) override;
};

} // namespace components
