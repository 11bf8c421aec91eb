// Reads and writes the AirSupport component: {"f": frequency, "rc": countdown, "da": 1}.
#pragma once

#include "components/AirSupportComponent.h"
#include "components/KeyedFactory.h"

namespace components {

class AirSupportComponentFactory final : public keyed::KeyedFactory<AirSupportComponent> {};

} // namespace components
