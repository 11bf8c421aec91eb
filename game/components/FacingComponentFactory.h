// Reads and writes a Facing component as the bare array [x, y].
#pragma once

#include "components/FacingComponent.h"
#include "components/CoordinateArrayFactory.h"

namespace components {

class FacingComponentFactory final : public CoordinateArrayFactory<FacingComponent, &FacingComponent::direction, 2> {};

} // namespace components
