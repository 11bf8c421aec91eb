// What the order filters read of a candidate: its kind, a move's destination and flags, a ranged
// attack's expected result, a close attack's expected hits. One place that knows the record
// shapes, so the filters read as their rules.
#pragma once

#include "orders/MoveOrder.h"
#include "orders/Order.h"
#include "orders/PossibleOrder.h"

namespace ai {

inline orders::OrderType orderType(const orders::PossibleOrder& candidate)
{
    return candidate.order->getType();
}
inline bool isMove(const orders::PossibleOrder& candidate)
{
    return orderType(candidate) == orders::OrderType::Move;
}
// A melee or a charge.
inline bool isCloseAttack(const orders::PossibleOrder& candidate)
{
    const orders::OrderType type = orderType(candidate);
    return type == orders::OrderType::Melee || type == orders::OrderType::Charge;
}
// A move's destination hex index (the caller checked that it is a move).
inline int32_t moveDestination(const orders::PossibleOrder& candidate)
{
    return static_cast<const orders::MoveOrder&>(*candidate.order).getHex();
}
// The move needs more than the unit's movement allowance.
inline bool exceedsAllowance(const orders::PossibleOrder& candidate)
{
    return static_cast<const orders::PossibleMove&>(candidate).exceedsAllowance;
}
// What the move's last step does (a gamerules::StepAction: joining as leader, embarking ...).
inline int32_t lastStepAction(const orders::PossibleOrder& candidate)
{
    return static_cast<const orders::PossibleMove&>(candidate).stepAction;
}
// The expected result of a ranged-attack candidate.
inline float expectedResult(const orders::PossibleOrder& candidate)
{
    return static_cast<const orders::PossibleRangedAttack&>(candidate).expectedResult;
}
// Expected hits on the defender (inflicted by the attacker) and on the attacker (inflicted in
// return) of a melee or charge candidate.
inline float hitsOnDefender(const orders::PossibleOrder& candidate)
{
    return orderType(candidate) == orders::OrderType::Charge
               ? static_cast<const orders::PossibleCharge&>(candidate).attackerHits
               : static_cast<const orders::PossibleMelee&>(candidate).attackerHits;
}
inline float hitsOnAttacker(const orders::PossibleOrder& candidate)
{
    return orderType(candidate) == orders::OrderType::Charge
               ? static_cast<const orders::PossibleCharge&>(candidate).defenderHits
               : static_cast<const orders::PossibleMelee&>(candidate).defenderHits;
}

} // namespace ai
