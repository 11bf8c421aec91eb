// A side's pool of action points. It sits on the entity that represents the side.
#pragma once

#include "components/KeyedComponent.h"

#include <cstdint>

namespace components {

class ActionPointsComponent final : public keyed::KeyedComponent<ActionPointsComponent, ComponentType::ActionPoints> {
public:
    // The keys, in written order; all six are compared and always written.
    static const keyed::Table<ActionPointsComponent>& keys();

    // The side's current action points; dispatched orders reduce it by their cost, never below 0.
    uint32_t points = 0;            // "p"
    // The points a side-turn's roll adds to, less `incomeLost`; the cap of "setRandomActionPoints".
    uint32_t income = 0;            // "i"
    uint32_t side = 0;              // "s": the side index, which also picks the side's points panel
    uint32_t incomeLost = 0;        // "l"
    uint32_t scenarioPoints = 0;    // "sp": the scenario's points the side holds
    uint32_t scenarioPointsMax = 0; // "spt": the length of the scenario-points bar
};

} // namespace components
