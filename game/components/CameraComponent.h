// One camera value carried by an entity. Saved as a bare number.
#pragma once

#include "components/Component.h"

namespace components {

class CameraComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::Camera;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // The value, exactly.
    bool equals(const Component& other) const override;

    float value = 0.0f;
};

} // namespace components
