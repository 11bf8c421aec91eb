// Reads and writes the Selectable component: {"name": name, "help": help entry}.
#pragma once

#include "components/KeyedFactory.h"
#include "components/SelectableComponent.h"

namespace components {

class SelectableComponentFactory final : public keyed::KeyedFactory<SelectableComponent> {};

} // namespace components
