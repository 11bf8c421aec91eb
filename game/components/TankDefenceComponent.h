// How a unit of the tank rules family withstands fire: front and flank armour.
#pragma once

#include "components/DefenceEnums.h"
#include "components/KeyedComponent.h"

namespace components {

class TankDefenceComponent final : public keyed::KeyedComponent<TankDefenceComponent, ComponentType::TankDefence> {
public:
    // The keys "a", "fr", "fl", "tr", "afa"; every one is compared, the per-turn flag included,
    // so that a save made during a turn keeps it.
    static const keyed::Table<TankDefenceComponent>& keys();

    bool a = false;   // per-unit flag
    bool tr = false;  // per-turn flag, cleared for every unit when a turn ends
    float fr = 0.0f;  // front armour
    float fl = 0.0f;  // flank armour
    AffectedByFlankAttacks afa = AffectedByFlankAttacks::All; // which attacks count as flank attacks
};

} // namespace components
