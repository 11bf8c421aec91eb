// The unit symbol drawn for the entity (the SymbolDraw component).
#pragma once

#include "components/KeyedComponent.h"

#include <string>

namespace components {

class SymbolDrawComponent final : public keyed::KeyedComponent<SymbolDrawComponent, ComponentType::SymbolDraw> {
public:
    // "s", always written.
    static const keyed::Table<SymbolDrawComponent>& keys();
    // Compares `symbol` and `changed`.
    bool equals(const Component& other) const override;

    std::string symbol;  // "s": the name of the unit symbol
    bool changed = true; // the symbol must be redrawn
    bool destroyed = false; // not saved: the copy a remnant shows, drawn as destroyed
};

} // namespace components
