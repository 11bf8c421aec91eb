// Reads Vision from its object or from a bare integer (the sight range), and writes the object.
#pragma once

#include "components/KeyedFactory.h"
#include "components/VisionComponent.h"

namespace components {

class VisionComponentFactory final : public keyed::KeyedFactory<VisionComponent> {
public:
    // A bare integer is the sight range; inside the object, an unsigned value is taken as the
    // signed integer of the same 32 bits.
    bool onInt(int32_t value) override;
    bool onUint(uint32_t value) override;
};

} // namespace components
