/*
 * Packs combat results into event records and fires them at once through the caller's event
 * manager. Arguments are positional, so their order must stay that of the event type.
 */
#include "combat/CombatEvents.h"

#include "scripting/EventData.h"
#include "scripting/EventManager.h"

namespace combat::events {

using scripting::EventData;
using scripting::EventTypeId;

void fireHit(scripting::EventManager& events, uint32_t causer, uint32_t hit, const std::string& weapon, int32_t type,
    uint32_t flankAttack, bool indirectFire, const ax::Vec3& where, uint32_t primaryHitEvent, int32_t deltaStrength)
{
    // `where` is split into three floats and the bool widened to an integer, so nine arguments
    // become eleven event parameters.
    events.fire(EventData::make(EventTypeId::Hit, causer, hit, weapon, type, flankAttack,
        uint32_t{indirectFire}, where.x, where.y, where.z, primaryHitEvent, deltaStrength));
}

void fireCloseCombat(scripting::EventManager& events, int32_t hexIndex, uint32_t attacker, uint32_t defender,
    int32_t attackerHits, int32_t defenderHits, int32_t retreat)
{
    events.fire(EventData::make(EventTypeId::CloseCombat, hexIndex, attacker, defender, attackerHits, defenderHits, retreat));
}

void fireBuffAdded(scripting::EventManager& events, uint32_t entity, uint32_t attacker, int32_t buffIndex)
{
    events.fire(EventData::make(EventTypeId::BuffAdded, entity, attacker, buffIndex));
}

void fireLeadershipTest(scripting::EventManager& events, uint32_t entity, bool failed, int32_t cause)
{
    // The flag is 1 for a failed test, not for a passed one.
    events.fire(EventData::make(EventTypeId::LeadershipTest, entity, int32_t{failed}, cause));
}

} // namespace combat::events
