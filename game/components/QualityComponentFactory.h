// Reads Quality from its object, from a bare grade name ("Veteran") or from a bare grade number,
// and writes the object.
#pragma once

#include "components/KeyedFactory.h"
#include "components/QualityComponent.h"

namespace components {

class QualityComponentFactory final : public keyed::KeyedFactory<QualityComponent> {
public:
    // Outside the object: the bare name form; inside: keys and values through the table.
    bool onString(const char* chars, uint32_t length, bool copy) override;
    // Outside the object: the bare number form; inside: a value through the table.
    bool onUint(uint32_t value) override;
    // Taken as the unsigned integer of the same 32 bits.
    bool onInt(int32_t value) override;
};

} // namespace components
