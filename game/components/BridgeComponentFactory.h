// Reads and writes a Bridge component as one bare unsigned number.
#pragma once

#include "components/BridgeComponent.h"
#include "components/UnsignedValueFactory.h"

namespace components {

class BridgeComponentFactory final : public UnsignedValueFactory<BridgeComponent, &BridgeComponent::axis> {};

} // namespace components
