// The physical motion of an entity between hexes. The maximum speed and acceleration are held in
// map units; the file holds them in ground units (multiplied by the mod's physics ground scale).
#pragma once

#include "components/Component.h"

#include "base/Vec3.h"

namespace components {

class MoveComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::Move;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // All four fields, exactly.
    bool equals(const Component& other) const override;

    // The file defaults of "ms" and "ma", in ground units.
    static constexpr float kDefaultMaxSpeed = 1.6666666f;
    static constexpr float kDefaultMaxAcceleration = 4.0f;

    ax::Vec3 velocity;            // "v"
    ax::Vec3 acceleration;        // "a"
    float maxSpeed = 0.0f;        // "ms", map units
    float maxAcceleration = 0.0f; // "ma", map units
};

} // namespace components
