// Reads and writes HitPoints as its object of keys "c", "f", "m", "zoc".
#pragma once

#include "components/HitPointsComponent.h"
#include "components/KeyedFactory.h"

namespace components {

class HitPointsComponentFactory final : public keyed::KeyedFactory<HitPointsComponent> {};

} // namespace components
