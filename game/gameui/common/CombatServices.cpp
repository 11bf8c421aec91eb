/*
 * Finds whom an attack order is aimed at by switching on its type.
 */
#include "gameui/common/CombatServices.h"

#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"

namespace gameui {

uint32_t attackTarget(const orders::Order& order)
{
    // The type tag must match the order's class, since the static casts check nothing at run time;
    // a new kind of targeted order needs its own case.
    switch (order.getType()) {
    case orders::OrderType::RangedAttack: return static_cast<const orders::RangedAttackOrder&>(order).getTarget();
    case orders::OrderType::Charge: return static_cast<const orders::ChargeOrder&>(order).getTarget();
    case orders::OrderType::Melee: return static_cast<const orders::MeleeOrder&>(order).getTarget();
    default: return orders::kNoEntity;
    }
}

} // namespace gameui
