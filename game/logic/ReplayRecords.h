// The replay system's records of the current turn that the rules, orders and query services read
// and, after an overrun, write. The replay system (systems folder) implements it.
#pragma once

#include "base/Vec2.h"

#include <cstdint>
#include <set>

namespace logic {

// The last ranged attack the replay system recorded ("lra", "lrai", "lrd", "lrwg").
struct LastRangedAttack {
    uint32_t attacker = 0xFFFFFFFFu;
    uint32_t firer = 0xFFFFFFFFu;
    uint32_t target = 0xFFFFFFFFu;
    int32_t weaponGroup = 0;
};

class ReplayRecords {
public:
    // 2 while a remote turn is replayed; otherwise 0 when local play is open, else 1 in a network
    // game and 0 in a local one. Non-zero blocks local orders.
    virtual int32_t getReplayMode() const = 0;
    // The entity of the last ranged-attack or face order, and the facing recorded with it.
    virtual uint32_t getLastAttackerId() const = 0;
    virtual ax::Vec2 getLastAttackerFacing() const = 0;
    // The unit granted a follow-up move after an attack ("loa" "e"), -1 when none, and its hexes.
    virtual uint32_t getFollowUpMoveEntity() const = 0;
    virtual const std::set<int32_t>& getFollowUpMoveHexes() const = 0;
    // The unit whose move was last recorded (run-time only), -1 when none.
    virtual uint32_t getLastMovedEntity() const = 0;
    virtual LastRangedAttack getLastRangedAttack() const = 0;
    // Whether `attacker` is the current attacker and `target` already among its targets.
    virtual bool isCurrentAttackTarget(uint32_t attacker, uint32_t target) const = 0;
    // After an overrun: the entity that may advance, and a hex added to its advance hexes.
    virtual void setAdvanceEntity(uint32_t entity) = 0;
    virtual void addAdvanceHex(int32_t hexIndex) = 0;
    // The entity whose pre-morph state was recorded ("lm") and the one whose rotation was ("lr"),
    // -1 when none.
    virtual uint32_t getPreMorphEntity() const = 0;
    virtual uint32_t getRotatedEntity() const = 0;

protected:
    ~ReplayRecords() = default;
};

} // namespace logic
