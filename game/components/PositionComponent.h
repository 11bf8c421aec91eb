// Where an entity stands on the map. Saved as a bare array [x, y, z].
#pragma once

#include "components/Component.h"

#include "base/Vec3.h"

namespace components {

class PositionComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::Position;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // All three coordinates, exactly.
    bool equals(const Component& other) const override;

    ax::Vec3 position; // map units: x, y on the map plane, z the height
};

} // namespace components
