// Candidate orders: an order a unit could be given now, with the numbers the HUD shows and the
// computer player weighs for it. The generators build them, `orders::PossibleOrders` holds them.
// A reader knows a record's shape from the kind of its order and casts to it:
//   Move -> PossibleMove, RangedAttack -> PossibleRangedAttack, Melee -> PossibleMelee,
//   Charge -> PossibleCharge, Join -> PossibleJoin, Rally -> PossibleRally,
//   every other kind -> the plain PossibleOrder.
// Records are made with std::make_shared of their own type and held as shared_ptr<PossibleOrder>.
#pragma once

#include "orders/Order.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace orders {

struct PossibleOrder {
    explicit PossibleOrder(std::shared_ptr<Order> order) : order(std::move(order)) {}

    std::shared_ptr<Order> order;
};

// Whether a move's route costs more than the unit's movement allowance.
enum class Allowance { Within, Exceeded };
// Whether the unit's weapons that may fire after moving can still fire after this move.
enum class FireAfterMove { Lost, Kept };

struct PossibleMove : PossibleOrder {
    PossibleMove(std::shared_ptr<Order> order, Allowance allowance, FireAfterMove fire, int32_t stepAction)
        : PossibleOrder(std::move(order)),
          exceedsAllowance(allowance == Allowance::Exceeded),
          weaponFlag(fire == FireAfterMove::Kept),
          stepAction(stepAction)
    {
    }

    bool exceedsAllowance; // the route's cost is above the unit's allowance (a first step only)
    bool weaponFlag;       // false when a weapon that may fire after moving would lose by it
    int32_t stepAction;    // a gamerules::StepAction: what the final step does (join, embark ...)
};

struct PossibleRangedAttack : PossibleOrder {
    PossibleRangedAttack(std::shared_ptr<Order> order, float expectedResult, float chance, bool outOfArc)
        : PossibleOrder(std::move(order)), expectedResult(expectedResult), chance(chance), outOfArc(outOfArc)
    {
    }

    float expectedResult; // the rules' expected result against the target
    float chance;         // 1 for targets without a defence component
    bool outOfArc;        // offered, though the target lies outside the weapon's arc
};

struct PossibleMelee : PossibleOrder {
    PossibleMelee(std::shared_ptr<Order> order, float attackerHits, float defenderHits)
        : PossibleOrder(std::move(order)), attackerHits(attackerHits), defenderHits(defenderHits)
    {
    }

    float attackerHits; // hits the attacker is expected to inflict
    float defenderHits; // hits the target is expected to inflict in return
};

struct PossibleCharge : PossibleOrder {
    PossibleCharge(std::shared_ptr<Order> order, float attackerHits, float defenderHits, bool evades)
        : PossibleOrder(std::move(order)), attackerHits(attackerHits), defenderHits(defenderHits), evades(evades)
    {
    }

    float attackerHits;
    float defenderHits; // with the defender's fire at the charging unit where the rules have it
    bool evades;        // the target would evade the charge
};

struct PossibleJoin : PossibleOrder {
    PossibleJoin(std::shared_ptr<Order> order, int32_t leader, int32_t host)
        : PossibleOrder(std::move(order)), leader(leader), host(host)
    {
    }

    int32_t leader;
    int32_t host;
};

struct PossibleRally : PossibleOrder {
    PossibleRally(std::shared_ptr<Order> order, uint32_t leader, uint32_t rallied)
        : PossibleOrder(std::move(order)), leader(leader), rallied(rallied)
    {
    }

    uint32_t leader;
    uint32_t rallied;
};

using PossibleOrderList = std::vector<std::shared_ptr<PossibleOrder>>;

} // namespace orders
