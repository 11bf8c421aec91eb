// Reads and writes AncientDefence as its object of keys "tt", "a", "p", "f", "fan", "tr", "tc".
#pragma once

#include "components/AncientDefenceComponent.h"
#include "components/KeyedFactory.h"

namespace components {

class AncientDefenceComponentFactory final : public keyed::KeyedFactory<AncientDefenceComponent> {};

} // namespace components
