// Reads and writes TankDefence as its object of keys "a", "fr", "fl", "tr", "afa".
#pragma once

#include "components/KeyedFactory.h"
#include "components/TankDefenceComponent.h"

namespace components {

class TankDefenceComponentFactory final : public keyed::KeyedFactory<TankDefenceComponent> {};

} // namespace components
