// Reads and writes the SymbolDraw component: {"s": symbol}.
#pragma once

#include "components/KeyedFactory.h"
#include "components/SymbolDrawComponent.h"

namespace components {

class SymbolDrawComponentFactory final : public keyed::KeyedFactory<SymbolDrawComponent> {};

} // namespace components
