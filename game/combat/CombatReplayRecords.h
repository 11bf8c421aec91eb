// The replay system's records of the current turn that the modern rule reads and writes: the last
// ranged or face order (whose recorded facing stands in for the unit's Facing), the attack under
// way, and the follow-up move granted after an overrun. Implemented by systems::ReplaySystem.
#pragma once

#include "base/Vec2.h"

#include <cstdint>

namespace gamerules {

class CombatReplayRecords {
public:
    virtual ~CombatReplayRecords() = default;
    // The entity of the last ranged-attack or face order recorded, 0xFFFFFFFF when none.
    virtual uint32_t getLastAttackerId() const = 0;
    // The facing recorded with that order.
    virtual ax::Vec2 getLastAttackerFacing() const = 0;
    // Whether `attacker` is the current attacker and `target` is already among its targets.
    virtual bool isCurrentAttackTarget(uint32_t attacker, uint32_t target) const = 0;
    // After an overrun: the unit that may advance, and one hex it may advance into.
    virtual void setFollowUpMoveEntity(uint32_t entity) = 0;
    virtual void addFollowUpMoveHex(int32_t hexIndex) = 0;
};

} // namespace gamerules
