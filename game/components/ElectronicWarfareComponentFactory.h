// Reads and writes the ElectronicWarfare component: {"e": level}.
#pragma once

#include "components/ElectronicWarfareComponent.h"
#include "components/KeyedFactory.h"

namespace components {

class ElectronicWarfareComponentFactory final : public keyed::KeyedFactory<ElectronicWarfareComponent> {};

} // namespace components
