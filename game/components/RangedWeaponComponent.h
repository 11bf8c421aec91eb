// Everything an entity needs to shoot: its weapon mounts (links) and entity-level firing values.
#pragma once

#include "components/RangedWeaponLink.h"

#include <cstdint>
#include <set>
#include <vector>

namespace components {

class RangedWeaponComponent final : public keyed::KeyedComponent<RangedWeaponComponent, ComponentType::RangedWeapon> {
public:
    // The component keys in written order: "l" (the links: as an array of objects when there are
    // two or more, as keys of this object when there is one), then the entity-level values. Every
    // key but the read-only "tg" is compared.
    static const keyed::Table<RangedWeaponComponent>& keys();

    // The mounts in file order; the position is the weapon index orders and views use.
    std::vector<RangedWeaponLink> links;       // "l"
    int32_t ballisticSkill = 0;                // "bs"
    float arc = RangedWeaponLink::kFullArc;    // "has": entity-level arc width, radians
    int32_t gc = 1;                            // "gc" ("tg" sets it to 2)
    bool ogpt = false;                         // "ogpt"
    std::set<uint32_t> at;                     // "at": emptied when the turn ends
    bool fawog = false;                        // "fawog"
    int32_t ta = -1;                           // "ta", -1 meaning none
    // Fired last turn: when a turn ends it becomes whether any link fired, and every "f" is cleared.
    bool firedLastTurn = false;                // "flt"
};

} // namespace components
