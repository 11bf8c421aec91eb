// The entity's electronic-warfare value (the ElectronicWarfare component).
#pragma once

#include "components/Component.h"

#include <cstdint>

namespace components {

class ElectronicWarfareComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::ElectronicWarfare;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    bool equals(const Component& other) const override;

    int32_t level = 1; // "e"
};

} // namespace components
