/*
 * Decides whether an order received from a side may go ahead, judging it against the entity state
 * and the map without changing either. checkReceivedOrder first matches the order type to the game
 * stage and the phasing side, then settles who the order acts for, and last checks the fields
 * particular to its type. Checker carries the verdict between these steps through the caller's
 * reason string: empty means accepted, and the first failure written there is the one reported.
 */
#include "orders/ReceivedOrderCheck.h"

#include "components/AllegianceComponent.h"
#include "components/DeploymentComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "logic/CombatInfo.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOrder.h"
#include "orders/JoinOrder.h"
#include "orders/LoadOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PathMoveOrder.h"
#include "orders/PlanOrder.h"
#include "orders/RallyOrder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/MeleeOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"

#include <fmt/format.h>

namespace orders {

namespace {

using components::ComponentType;

// Resign is absent from this list, so it is refused in the pregame stage even though it is a side
// order.
bool allowedBeforeTheGame(OrderType type)
{
    return type == OrderType::Deployment || type == OrderType::EndPhase || type == OrderType::Morph ||
        type == OrderType::Face || type == OrderType::EndTurn;
}

// These orders act for a whole side and name the entity carrying the turn counter, so they must
// skip the unit ownership check.
bool isSideOrder(OrderType type)
{
    return type == OrderType::EndTurn || type == OrderType::EndPhase || type == OrderType::Resign;
}

// Collects the first failure; every check after it is skipped.
class Checker {
public:
    // The reason string must be empty on construction, since its emptiness is the passing state.
    // The checker keeps references only, so it must not outlive the arguments.
    Checker(const state::EntityManager& entities, const staticmodel::World& world, uint32_t side, std::string& reason)
        : m_entities(entities), m_world(world), m_side(side), m_reason(reason)
    {
    }

    bool ok() const { return m_reason.empty(); }
    void fail(std::string why)
    {
        // An empty text would leave ok() true, so each failure needs words. Failing does not stop
        // the caller; code that relies on a passed check must return by itself.
        if (ok())
            m_reason = std::move(why);
    }
    void hex(int32_t index, const char* what)
    {
        if (m_world.hexAt(index) == nullptr)
            fail(fmt::format("{} {} is not a hex of the map", what, index));
    }
    void exists(uint32_t id, const char* what)
    {
        if (!m_entities.exists(id))
            fail(fmt::format("{} {} does not exist", what, id));
    }
    // The entity exists and belongs to the sending side.
    void ownUnit(uint32_t id, const char* what)
    {
        exists(id, what);
        // The lookup runs even after exists() has failed; testing ok() first keeps the result from
        // being judged then.
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        if (ok() && (allegiance == nullptr || allegiance->side != m_side))
            fail(fmt::format("{} {} does not belong to side {}", what, id, m_side));
    }

private:
    const state::EntityManager& m_entities;
    const staticmodel::World& m_world;
    uint32_t m_side;
    std::string& m_reason;
};

void checkRangedAttack(const RangedAttackOrder& attack, const state::EntityManager& entities, Checker& check)
{
    check.exists(attack.getTarget(), "target");
    // The unit's own weapons and those of the entities inside it, whatever their buffs.
    const logic::CombatInfo weaponsOf(entities);
    // Filled with pairs of holder id and weapon component, so the firer may be the unit itself or
    // an entity inside it.
    std::vector<logic::WeaponHolder> holders;
    weaponsOf.getRangedWeaponHolders(attack.getEntity(), holders);
    const components::RangedWeaponComponent* firer = nullptr;
    for (const auto& [holderId, weapons] : holders)
        if (holderId == attack.getFirer())
            firer = weapons;
    // Must return here, because the links of firer are read below.
    if (firer == nullptr) {
        check.fail(fmt::format("firer {} holds no weapon of unit {}", attack.getFirer(), attack.getEntity()));
        return;
    }
    const int32_t index = attack.getWeaponIndex();
    // With two links, indexes 0 and 1 pass while 2 and -1 are refused. The return protects the
    // element access that follows.
    if (index < 0 || static_cast<size_t>(index) >= firer->links.size()) {
        check.fail(fmt::format("weapon index {} is out of range", index));
        return;
    }
    const staticmodel::RangedWeaponSpec* held = firer->links[static_cast<size_t>(index)].weapon;
    // Specs are compared by name, so two separate spec objects with the same name count as the
    // same weapon. A null on either side is a failure.
    if (held == nullptr || attack.getWeapon() == nullptr || held->name != attack.getWeapon()->name)
        check.fail(fmt::format("weapon index {} does not hold the ordered weapon", index));
}

} // namespace

bool checkReceivedOrder(const Order& order, uint32_t side, const state::EntityManager& entities,
    const staticmodel::World& world, std::string& reason)
{
    // Text left from an earlier call would otherwise make ok() false from the start.
    reason.clear();
    Checker check(entities, world, side, reason);
    const OrderType type = order.getType();

    const state::EntityID counterId = entities.firstHolder(ComponentType::TurnCounter);
    const auto* counter = entities.getComponent<components::TurnCounterComponent>(counterId);
    if (counter == nullptr) {
        check.fail("there is no turn counter");
        return false;
    }
    // A failure here does not return at once, but later checks cannot replace its reason. Before
    // the game the phasing side is not compared, only the order type.
    switch (counter->stage) {
    case components::TurnCounterStage::Pregame:
        if (!allowedBeforeTheGame(type))
            check.fail("the game has not started");
        break;
    case components::TurnCounterStage::Playing:
        if (counter->phasingSide != side)
            check.fail(fmt::format("it is not side {}'s turn", side));
        break;
    default:
        check.fail("the game is over");
        break;
    }

    // Returns before ownUnit(), which would look for an allegiance on the turn counter's entity.
    if (isSideOrder(type)) {
        if (order.getEntity() != counterId)
            check.fail(fmt::format("entity {} does not carry the turn counter", order.getEntity()));
        return check.ok();
    }
    check.ownUnit(order.getEntity(), "unit");
    if (!check.ok())
        return false;

    // The casts below rely on getType() matching the real class of the order, as static_cast does
    // no check at run time.
    switch (type) {
    case OrderType::Move: {
        const auto& move = static_cast<const MoveOrder&>(order);
        check.hex(move.getHex(), "destination");
        // Costs 0, 1 and 2 pass.
        if (move.getActionPointCost() < 0 || move.getActionPointCost() > 2)
            check.fail(fmt::format("a move cannot cost {}", move.getActionPointCost()));
        break;
    }
    case OrderType::PathMove:
        // A path without waypoints passes, as there is nothing to test.
        for (const Waypoint& waypoint : static_cast<const PathMoveOrder&>(order).getWaypoints())
            check.hex(waypoint.hex, "waypoint");
        break;
    case OrderType::RangedAttack:
        checkRangedAttack(static_cast<const RangedAttackOrder&>(order), entities, check);
        break;
    case OrderType::Melee: {
        const auto& melee = static_cast<const MeleeOrder&>(order);
        check.exists(melee.getTarget(), "target");
        const int32_t cost = melee.getActionPointCost();
        // A cost of 1 is refused although it lies between accepted values.
        if (cost != 0 && cost != 2 && cost != 3)
            check.fail(fmt::format("a melee cannot cost {}", cost));
        break;
    }
    case OrderType::Charge: {
        const auto& charge = static_cast<const ChargeOrder&>(order);
        check.exists(charge.getTarget(), "target");
        check.hex(charge.getDestination(), "destination");
        check.hex(charge.getTargetHex(), "target hex");
        break;
    }
    case OrderType::AttackHex:
        check.hex(static_cast<const AttackHexOrder&>(order).getHex(), "target hex");
        break;
    case OrderType::Deployment: {
        const auto& deployment = static_cast<const DeploymentOrder&>(order);
        check.hex(deployment.getHex(), "deployment hex");
        const auto* record = entities.getComponent<components::DeploymentComponent>(deployment.getEntity());
        if (record == nullptr)
            check.fail("the unit has no deployment record");
        else if (static_cast<uint32_t>(deployment.getActionPointCost()) != record->cost)
            check.fail(fmt::format("a deployment of this unit costs {}, not {}", record->cost, deployment.getActionPointCost()));
        break;
    }
    case OrderType::Plan:
        check.hex(static_cast<const PlanOrder&>(order).getHex(), "planned hex");
        break;
    case OrderType::Load:
        // Cargo, like the host and leader below, must belong to the sending side, not merely
        // exist.
        check.ownUnit(static_cast<const LoadOrder&>(order).getCargo(), "cargo");
        break;
    case OrderType::Join:
        check.ownUnit(static_cast<const JoinOrder&>(order).getTargetEntity(), "host");
        break;
    case OrderType::Rally:
        check.ownUnit(static_cast<const RallyOrder&>(order).getLeader(), "leader");
        break;
    // Types with no case of their own, such as Face and Morph, need only the stage and ownership
    // checks above.
    default:
        break;
    }
    return check.ok();
}

} // namespace orders
