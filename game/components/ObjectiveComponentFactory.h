// Reads and writes Objective components.
#pragma once

#include "components/ObjectiveComponent.h"
#include "components/KeyedFactory.h"

namespace components {

class ObjectiveComponentFactory final : public keyed::KeyedFactory<ObjectiveComponent> {};

} // namespace components
