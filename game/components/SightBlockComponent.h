// How strongly an entity blocks sight. Saved as a bare unsigned number.
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace components {

class SightBlockComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::SightBlock;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // The value.
    bool equals(const Component& other) const override;

    uint32_t value = 0; // 0 blocks nothing
};

} // namespace components
