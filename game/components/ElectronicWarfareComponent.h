// The entity's electronic-warfare value (the ElectronicWarfare component).
#pragma once

#include "components/KeyedComponent.h"

#include <cstdint>

namespace components {

class ElectronicWarfareComponent final
    : public keyed::KeyedComponent<ElectronicWarfareComponent, ComponentType::ElectronicWarfare> {
public:
    // "e", always written.
    static const keyed::Table<ElectronicWarfareComponent>& keys();

    int32_t level = 1; // "e"
};

} // namespace components
