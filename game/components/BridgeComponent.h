// Which way a bridge runs. Saved as a bare unsigned number.
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace components {

class BridgeComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::Bridge;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // The axis.
    bool equals(const Component& other) const override;

    // The hex side 0, 1 or 2 along which the bridge runs; a land move from side s may use the
    // bridge when s is the axis or the axis plus 3.
    uint32_t axis = 0;
};

} // namespace components
