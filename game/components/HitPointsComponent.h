// An entity's strength, read by the combat rules of every family.
#pragma once

#include "components/KeyedComponent.h"

#include <cstdint>

namespace components {

class HitPointsComponent final : public keyed::KeyedComponent<HitPointsComponent, ComponentType::HitPoints> {
public:
    // The keys "c", "f", "m", "zoc"; every one is compared.
    static const keyed::Table<HitPointsComponent>& keys();

    uint32_t c = 0;   // current hit points; with none left the entity exerts no zone of control
    uint32_t f = 0;   // full hit points; damage shows as a share of the larger of c and f
    int32_t m = -1;   // hit-point integer, -1 for none
    bool zoc = false; // exerts a zone of control around it (while it has hit points, is on the ground and not carried)
};

} // namespace components
