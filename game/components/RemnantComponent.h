// The entity is a remnant left on the map (smoke among them) and how long it lasts (the Remnant
// component).
#pragma once

#include "components/KeyedComponent.h"

namespace components {

class RemnantComponent final : public keyed::KeyedComponent<RemnantComponent, ComponentType::Remnant> {
public:
    // "c" always (compared within 1.1920929e-7), "s": true when set.
    static const keyed::Table<RemnantComponent>& keys();

    float countdown = 0.0f; // "c": turns the remnant still lasts
    bool smoke = false;     // "s"
};

} // namespace components
