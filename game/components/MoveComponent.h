// The physical motion of an entity between hexes. The maximum speed and acceleration are held in
// map units; the file holds them in ground units (multiplied by the mod's physics ground scale).
#pragma once

#include "base/Vec3.h"
#include "components/KeyedComponent.h"

namespace components {

class MoveComponent final : public keyed::KeyedComponent<MoveComponent, ComponentType::Move> {
public:
    // The keys, in written order; all four are compared exactly. "ms" and "ma" are written by the
    // factory, which knows the ground scale.
    static const keyed::Table<MoveComponent>& keys();

    // The file defaults of "ms" and "ma", in ground units.
    static constexpr float kDefaultMaxSpeed = 1.6666666f;
    static constexpr float kDefaultMaxAcceleration = 4.0f;

    ax::Vec3 acceleration;        // "a"
    ax::Vec3 velocity;            // "v"
    float maxSpeed = 0.0f;        // "ms", map units
    float maxAcceleration = 0.0f; // "ma", map units
};

} // namespace components
