// A side's pool of action points. It sits on the entity that represents the side.
#pragma once

#include "components/KeyedComponent.h"

#include <cstdint>

namespace components {

class ActionPointsComponent final : public keyed::KeyedComponent<ActionPointsComponent, ComponentType::ActionPoints> {
public:
    // The keys, in written order; all six are compared and always written.
    static const keyed::Table<ActionPointsComponent>& keys();

    // The side's current action points; dispatched orders reduce it by their cost, never below 0.
    uint32_t points = 0; // "p"
    uint32_t i = 0;      // "i"
    uint32_t s = 0;      // "s"
    uint32_t l = 0;      // "l"
    uint32_t sp = 0;     // "sp"
    uint32_t spt = 0;    // "spt"
};

} // namespace components
