// The unit symbol drawn for the entity (the SymbolDraw component).
#pragma once

#include "components/Component.h"

#include <string>

namespace components {

class SymbolDrawComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::SymbolDraw;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Compares `symbol` and `changed`.
    bool equals(const Component& other) const override;

    std::string symbol;  // "s"
    bool changed = true; // the symbol must be redrawn
};

} // namespace components
