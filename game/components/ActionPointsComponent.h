// A side's pool of action points. It sits on the entity that represents the side.
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace components {

class ActionPointsComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::ActionPoints;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // All six values.
    bool equals(const Component& other) const override;

    // The side's current action points; dispatched orders reduce it by their cost, never below 0.
    uint32_t points = 0; // "p"
    uint32_t i = 0;      // "i"
    uint32_t s = 0;      // "s"
    uint32_t l = 0;      // "l"
    uint32_t sp = 0;     // "sp"
    uint32_t spt = 0;    // "spt"
};

} // namespace components
