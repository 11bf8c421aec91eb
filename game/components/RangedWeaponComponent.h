// Everything an entity needs to shoot: its weapon mounts (links) and entity-level firing values.
#pragma once

#include "components/Component.h"
#include "components/RangedWeaponLink.h"

#include <cstdint>
#include <set>
#include <vector>

namespace components {

class RangedWeaponComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::RangedWeapon;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Every field exactly, each link in order (weapons by identity).
    bool equals(const Component& other) const override;

    // The mounts in file order; the position is the weapon index orders and views use.
    std::vector<RangedWeaponLink> links;       // "l"
    int32_t ballisticSkill = 0;                // "bs"
    float arc = RangedWeaponLink::kFullArc;    // "has": entity-level arc width, radians
    int32_t gc = 1;                            // "gc" ("tg" sets it to 2)
    bool ogpt = false;                         // "ogpt"
    bool fawog = false;                        // "fawog"
    std::set<uint32_t> at;                     // "at": emptied when the turn ends
    int32_t ta = -1;                           // "ta", -1 meaning none
    bool firedLastTurn = false;                // "flt"
};

} // namespace components
