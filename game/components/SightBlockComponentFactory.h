// Reads and writes a SightBlock component as one bare unsigned number.
#pragma once

#include "components/SightBlockComponent.h"
#include "components/UnsignedValueFactory.h"

namespace components {

class SightBlockComponentFactory final : public UnsignedValueFactory<SightBlockComponent, &SightBlockComponent::value> {};

} // namespace components
