// Reads and writes an ActionPoints component: a flat object of six unsigned integers.
#pragma once

#include "components/ActionPointsComponent.h"
#include "components/KeyedFactory.h"

namespace components {

class ActionPointsComponentFactory final : public keyed::KeyedFactory<ActionPointsComponent> {};

} // namespace components
