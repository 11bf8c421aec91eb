// Reads and writes ControlPoint components.
#pragma once

#include "components/ControlPointComponent.h"
#include "components/KeyedFactory.h"

namespace components {

class ControlPointComponentFactory final : public keyed::KeyedFactory<ControlPointComponent> {};

} // namespace components
