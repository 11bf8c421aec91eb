// The game events the combat rules fire, each built in its event's parameter order.
#pragma once

#include "base/Vec3.h"
#include "scripting/Forward.h"

#include <cstdint>
#include <string>

namespace combat::events {

// Hit types of the close-combat events: the defender struck (2) and the attacker struck back (1).
constexpr int32_t kHitByAttacker = 2;
constexpr int32_t kHitByDefender = 1;

void fireHit(scripting::EventManager& events, uint32_t causer, uint32_t hit, const std::string& weapon, int32_t type,
    uint32_t flankAttack, bool indirectFire, const ax::Vec3& where, uint32_t primaryHitEvent, int32_t deltaStrength);
void fireCloseCombat(scripting::EventManager& events, int32_t hexIndex, uint32_t attacker, uint32_t defender,
    int32_t attackerHits, int32_t defenderHits, int32_t retreat);
void fireBuffAdded(scripting::EventManager& events, uint32_t entity, uint32_t attacker, int32_t buffIndex);
void fireLeadershipTest(scripting::EventManager& events, uint32_t entity, bool failed, int32_t cause);

} // namespace combat::events
