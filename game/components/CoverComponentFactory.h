// Reads and writes Cover as its object of keys "s", "h", "ch".
#pragma once

#include "components/CoverComponent.h"
#include "components/KeyedFactory.h"

namespace components {

class CoverComponentFactory final : public keyed::KeyedFactory<CoverComponent> {};

} // namespace components
