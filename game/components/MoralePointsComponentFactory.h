// Reads and writes MoralePoints as its object of keys "c", "f", "r".
#pragma once

#include "components/KeyedFactory.h"
#include "components/MoralePointsComponent.h"

namespace components {

class MoralePointsComponentFactory final : public keyed::KeyedFactory<MoralePointsComponent> {};

} // namespace components
