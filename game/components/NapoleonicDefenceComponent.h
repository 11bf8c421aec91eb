// How a unit of the Napoleonic rules family stands: troop type, formation and per-turn flags.
#pragma once

#include "components/DefenceEnums.h"
#include "components/KeyedComponent.h"

namespace components {

class NapoleonicDefenceComponent final
    : public keyed::KeyedComponent<NapoleonicDefenceComponent, ComponentType::NapoleonicDefence> {
public:
    // The keys "tt", "f", "tr", "tc", "afa"; every one is compared.
    static const keyed::Table<NapoleonicDefenceComponent>& keys();

    NapoleonicTroopType tt = NapoleonicTroopType::Infantry; // troop type
    NapoleonicFormation f = NapoleonicFormation::Line;      // current formation
    bool tr = false; // ranged facing flag, cleared for every unit when a turn ends
    bool tc = false; // close facing flag, cleared for every unit when a turn ends
    AffectedByFlankAttacks afa = AffectedByFlankAttacks::All; // which attacks count as flank attacks
};

} // namespace components
