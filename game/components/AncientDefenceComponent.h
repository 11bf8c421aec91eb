// How a unit of the Ancient rules family fights off attack: troop type, armour, phalanx,
// fragility and the facing flags the ancient rules set during a turn.
#pragma once

#include "components/DefenceEnums.h"
#include "components/KeyedComponent.h"

#include <cstdint>

namespace components {

class AncientDefenceComponent final
    : public keyed::KeyedComponent<AncientDefenceComponent, ComponentType::AncientDefence> {
public:
    // The largest `fan` a read keeps.
    static constexpr int32_t kMaxFan = 2;

    // The keys "tt", "a", "p", "f", "fan" and the facing flags "tr" and "tc"; every one is compared.
    static const keyed::Table<AncientDefenceComponent>& keys();

    AncientTroopType tt = AncientTroopType::None; // troop type
    ArmourType a = ArmourType::None;              // armour
    PhalanxType p = PhalanxType::None;            // phalanx kind
    FragileType f = FragileType::None;            // fragility
    int32_t fan = 0;                              // per-unit integer, at most kMaxFan after reading
    bool rangedFacing = false; // "tr": set by the ancient rules when the unit faced ranged attack
    bool closeFacing = false;  // "tc": set by ancient close combat
    bool firedAt = false;      // not saved, not compared: a projectile struck the unit (redraw cue)
};

} // namespace components
