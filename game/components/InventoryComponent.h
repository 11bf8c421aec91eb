// The ammunition a unit carries, by ammunition name: a ranged weapon's "shared-ammo" name when it
// has one, else the weapon's own name. A missing entry counts as none; the recovery rolls never
// top up a negative one.
#pragma once

#include "components/Component.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace components {

class InventoryComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::Inventory;
    // Ordered by name, so that saves list the entries alike on every machine.
    using Quantities = std::map<std::string, int32_t, std::less<>>;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<InventoryComponent>(*this); }
    // True when both hold the same names with the same quantities.
    bool equals(const Component& other) const override
    {
        return other.type() == kType && static_cast<const InventoryComponent&>(other).a == a;
    }

    Quantities a; // ammunition held, by name
};

} // namespace components
