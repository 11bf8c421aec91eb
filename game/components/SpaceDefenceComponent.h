// How a unit of the Space rules family withstands attack: armour by facing, armour against shaped
// charges, toughness and per-unit flags.
#pragma once

#include "components/DefenceEnums.h"
#include "components/KeyedComponent.h"

#include <cstdint>

namespace components {

class SpaceDefenceComponent final : public keyed::KeyedComponent<SpaceDefenceComponent, ComponentType::SpaceDefence> {
public:
    // The keys "a", "fr", "fl", "re", "ah", "frh", "flh", "reh", "tr", "t", "uhp", "is", "sh", "r",
    // "ot", "d", "oaa"; every one is compared, "tr" and "uhp" included, so that a save keeps them.
    static const keyed::Table<SpaceDefenceComponent>& keys();

    bool a = false;   // armoured: ranged hits resolve against the armour values, not the toughness
    bool tr = false;  // per-turn flag, cleared for every unit when a turn ends
    float fr = 0.0f;  // front armour (for an unarmoured unit, its only armour value)
    float fl = 0.0f;  // side armour
    float re = 0.0f;  // rear armour
    ArmourHeat ah = ArmourHeat::None; // protection against shaped charges
    float frh = 0.0f; // front armour against shaped charges
    float flh = 0.0f; // flank armour against shaped charges
    float reh = 0.0f; // rear armour against shaped charges
    int32_t t = 0;    // toughness, for close combat against an unarmoured unit
    bool uhp = false; // per-unit flag
    int32_t is = 0;   // per-unit integer
    bool sh = false;  // per-unit flags of the Space rules
    bool r = false;
    bool ot = false;
    bool d = false;
    bool oaa = false;
};

} // namespace components
