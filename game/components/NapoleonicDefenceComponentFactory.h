// Reads and writes NapoleonicDefence as its object of keys "tt", "f", "tr", "tc", "afa".
#pragma once

#include "components/KeyedFactory.h"
#include "components/NapoleonicDefenceComponent.h"

namespace components {

class NapoleonicDefenceComponentFactory final : public keyed::KeyedFactory<NapoleonicDefenceComponent> {};

} // namespace components
