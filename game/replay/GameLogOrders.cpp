// What the battle log writes of an order, read from the order classes.
#include "replay/GameLog.h"

#include "combat/ModernCombat.h"
#include "orders/AttackHexOrder.h"
#include "orders/LoadOrder.h"
#include "orders/MoveOrder.h"
#include "orders/Order.h"
#include "orders/PathMoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/WeaponSpec.h"

namespace replay {

// Copies out just the fields this kind of order has; the rest keep OrderRecord's defaults. Each
// static_cast relies on getType() matching the order's real class, so a new type whose target or
// hex should be logged needs its own case. Without one it falls to default and is recorded with
// type, entity and description alone.
OrderRecord describeOrder(const orders::Order& order)
{
    OrderRecord record;
    record.type = static_cast<int32_t>(order.getType());
    record.entity = order.getEntity();
    switch (order.getType()) {
    case orders::OrderType::Move:
        record.hex = static_cast<const orders::MoveOrder&>(order).getHex();
        break;
    case orders::OrderType::RangedAttack: {
        const auto& attack = static_cast<const orders::RangedAttackOrder&>(order);
        record.target = attack.getTarget();
        // An order may carry no weapon; the name then stays empty.
        if (attack.getWeapon())
            record.weapon = attack.getWeapon()->name;
        break;
    }
    case orders::OrderType::Load:
        record.target = static_cast<const orders::LoadOrder&>(order).getCargo();
        break;
    case orders::OrderType::AttackHex: {
        const auto& attack = static_cast<const orders::AttackHexOrder&>(order);
        record.hex = attack.getHex();
        if (attack.getWeapon())
            record.weapon = attack.getWeapon()->name;
        break;
    }
    case orders::OrderType::PathMove: {
        const auto& waypoints = static_cast<const orders::PathMoveOrder&>(order).getWaypoints();
        // Calling back() on an empty list is undefined, so a path without waypoints leaves hex at
        // -1.
        if (!waypoints.empty())
            record.hex = waypoints.back().hex;
        break;
    }
    default:
        break;
    }
    record.description = order.describe();
    return record;
}

void GameLog::logOrder(const orders::Order& order, uint32_t side, bool fromRemoteOrReplay)
{
    logOrderRecord(describeOrder(order), side, fromRemoteOrReplay);
}

void GameLog::logRangedAttack(const combat::RangedCombat& result)
{
    // Only the modern rules' results are recorded.
    const auto* modern = dynamic_cast<const combat::ModernCombat*>(&result);
    if (!modern)
        return;
    RangedAttackRecord record;
    record.attacker = modern->attacker;
    record.defender = modern->target;
    // Both names are copied together, or both stay empty when the result has no weapon.
    if (modern->weapon) {
        record.weapon = modern->weapon->name;
        record.weaponDisplayName = modern->weapon->displayName;
    }
    record.expectedResult = modern->expectedResult();
    // Handed on as it is, because the inversion belongs to the writing of the record: 0.25 here is
    // meant to appear as 0.75.
    record.chance = modern->chance;
    logRangedAttackRecord(record);
}

} // namespace replay
