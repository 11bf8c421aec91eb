// Reads and writes SpaceDefence as its object of armour values, shaped-charge protection, toughness and flags.
#pragma once

#include "components/KeyedFactory.h"
#include "components/SpaceDefenceComponent.h"

namespace components {

class SpaceDefenceComponentFactory final : public keyed::KeyedFactory<SpaceDefenceComponent> {};

} // namespace components
