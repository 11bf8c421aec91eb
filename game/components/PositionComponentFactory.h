// Reads and writes a Position component as the bare array [x, y, z].
#pragma once

#include "components/PositionComponent.h"
#include "components/CoordinateArrayFactory.h"

namespace components {

class PositionComponentFactory final : public CoordinateArrayFactory<PositionComponent, &PositionComponent::position, 3> {};

} // namespace components
