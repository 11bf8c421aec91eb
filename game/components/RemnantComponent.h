// The entity is a remnant left on the map (smoke among them) and how long it lasts (the Remnant
// component).
#pragma once

#include "components/Component.h"

namespace components {

class RemnantComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::Remnant;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Compares the countdowns within 1.1920929e-7 and the smoke flags.
    bool equals(const Component& other) const override;

    float countdown = 0.0f; // "c": turns the remnant still lasts
    bool smoke = false;     // "s"
};

} // namespace components
