// The child side of entity links: the entity whose slot holds this one. Saved as a bare number.
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace components {

class ParentLinkComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::ParentLink;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<ParentLinkComponent>(*this); }
    bool equals(const Component& other) const override
    {
        return other.type() == kType && static_cast<const ParentLinkComponent&>(other).parent == parent;
    }

    uint32_t parent = 0xFFFFFFFFu; // none
};

} // namespace components
