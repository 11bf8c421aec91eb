// Reads and writes the StaticDraw component: {"b", "m", "t": image names, "h": hidden}.
#pragma once

#include "components/KeyedFactory.h"
#include "components/StaticDrawComponent.h"

namespace components {

class StaticDrawComponentFactory final : public keyed::KeyedFactory<StaticDrawComponent> {};

} // namespace components
