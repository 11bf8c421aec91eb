// Which way an entity points. Saved as a bare array [x, y].
#pragma once

#include "components/Component.h"

#include "base/Vec2.h"

namespace components {

class FacingComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::Facing;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Both coordinates, exactly.
    bool equals(const Component& other) const override;

    ax::Vec2 direction; // a vector on the map plane
};

} // namespace components
