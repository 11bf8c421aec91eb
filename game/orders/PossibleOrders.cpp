// The possible-orders list of one player.
//
// update: the side orders first (EndTurn and Resign while this side may act, EndPhase for the
// last side of the deployment phase), then, for a selected unit of this side, the generators in
// a fixed order: moves, charges, ranged attacks, hex attacks, morph, unloads, loads, melees,
// joins, unjoins, rally, deployment. Before the game only EndTurn (passing deployment on),
// deployment and morph are offered.
#include "orders/PossibleOrders.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/TurnCounterComponent.h"
#include "logic/BehaviourQueries.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "state/TurnRecords.h"
#include "orders/CandidateGenerators.h"
#include "orders/GeneratorSupport.h"
#include "orders/OrderDispatcher.h"
#include "orders/PathMoveOrder.h"
#include "orders/SideOrders.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"
#include "utils/Log.h"

namespace orders {

namespace {

using components::ComponentType;
using components::TurnCounterStage;

// The entity holding the turn counter together with its component. The id goes into the side
// orders; a null component means there is no counter, and callers test for that before reading it.
struct Counter {
    uint32_t id = kNoEntity;
    const components::TurnCounterComponent* component = nullptr;
};

Counter findTurnCounter(const state::EntityManager& entities)
{
    Counter counter;
    counter.id = entities.firstHolder(ComponentType::TurnCounter);
    counter.component = entities.getComponent<components::TurnCounterComponent>(counter.id);
    return counter;
}

// Whether the unit carries one of the buffs that keep it from turning: Immobilised, CrewStunned, Suppressed.
bool heldInPlace(const state::EntityManager& entities, uint32_t id)
{
    // A unit without a buff component counts as free to turn.
    const auto* buffs = entities.getComponent<components::BuffComponent>(id);
    return buffs != nullptr &&
        (buffs->hasBuff(staticmodel::BuffType::Immobilised) || buffs->hasBuff(staticmodel::BuffType::CrewStunned) ||
            buffs->hasBuff(staticmodel::BuffType::Suppressed));
}

} // namespace

PossibleOrders::PossibleOrders(uint32_t side, const OrderServices& services, OrderDispatcher& dispatcher)
    : m_side(side), m_services(services), m_dispatcher(dispatcher)
{
}

// Rebuilds the list at once, so the orders on offer match the new selection. Passing -1 clears the
// selection and leaves only orders that need no unit.
void PossibleOrders::selectEntity(int32_t entity)
{
    m_selected = entity;
    update();
}

// Holds only in the Playing stage, on this side's turn and with no entity still pending. It is
// false throughout the pregame, which is why issueOrder handles that stage separately.
bool PossibleOrders::maySideActNow() const
{
    const Counter counter = findTurnCounter(m_services.entities);
    return counter.component != nullptr && counter.component->stage == TurnCounterStage::Playing &&
        counter.component->phasingSide == m_side && counter.component->pendingEntities.empty();
}

// Rebuilds the list from nothing on each call. The early returns are deliberate stopping points:
// what was added before them stays on offer. Pointers into the old list should not be kept across
// a call unless they share ownership.
void PossibleOrders::update()
{
    const state::EntityManager& entities = m_services.entities;
    m_orders.clear();
    std::vector<uint32_t> sides;
    m_services.entityInfo.getSideTurnOrder(sides);
    // Also guards sides.back() below, which must not be called on an empty vector.
    if (sides.empty()) {
        logger_log(LOGGER_WARNING, "Tried to update possible orders, but no sides exist.");
        return;
    }
    m_canFace = false;
    m_canPlan = false;
    const Counter counter = findTurnCounter(entities);
    if (counter.component == nullptr)
        return;
    const components::TurnCounterComponent& turn = *counter.component;
    const bool phasing = turn.phasingSide == m_side;
    const bool idle = turn.pendingEntities.empty();
    const bool lastSide = sides.back() == m_side;

    if (turn.stage == TurnCounterStage::Playing && phasing && idle) {
        m_orders.push_back(std::make_shared<PossibleOrder>(std::make_shared<EndTurnOrder>(counter.id)));
        m_orders.push_back(std::make_shared<PossibleOrder>(std::make_shared<ResignOrder>(counter.id)));
    }
    // A suspended side keeps EndTurn and Resign, added just above, but gets no phase or unit
    // orders. It can therefore still end its turn, which lifts the suspension in issueOrder.
    if (m_suspended)
        return;
    if (turn.deploymentPhase && turn.deploymentPending == 1 && turn.stage == TurnCounterStage::Pregame && phasing && lastSide)
        m_orders.push_back(std::make_shared<PossibleOrder>(std::make_shared<EndPhaseOrder>(counter.id)));

    // Entity identifiers fill 32 bits (spawned units start at 2^31): only -1 means none.
    const bool selected = m_selected != -1;
    // The cast restores ids from the upper half of the range: 2^31 is passed in as -2147483648 and
    // becomes 2147483648 again. A test for negative values would reject such units.
    const auto unit = static_cast<uint32_t>(m_selected);
    if (selected && turn.stage == TurnCounterStage::Playing && phasing && idle) {
        const auto* allegiance = entities.getComponent<components::AllegianceComponent>(unit);
        // Another side's unit gets no candidates, while a unit without an allegiance is let
        // through.
        if (allegiance == nullptr || allegiance->side == m_side) {
            const auto* points = entities.getSideActionPoints(m_side);
            // True when the mod has no action points or the side has some left. A mod with action
            // points but no component for the side counts as having none. At 0 points only the
            // follow-up unit gets past the next test, and it is offered moves but nothing else.
            const bool full = !m_services.mod.usesActionPoints() || (points != nullptr && points->points != 0);
            if (full || m_services.records.followUpEntity == unit) {
                addPossibleMoves(unit, m_services, m_orders);
                if (full) {
                    addPossibleCharges(unit, m_services, m_orders);
                    addPossibleRangedAttacks(unit, m_services, m_orders);
                    addPossibleAttackHexOrders(unit, m_services, m_orders);
                    addPossibleMorph(unit, m_services, m_orders);
                    addPossibleUnloads(unit, m_services, m_orders);
                    addPossibleLoads(unit, m_services, m_orders);
                    addPossibleMelees(unit, m_services, m_orders);
                    addPossibleJoins(unit, m_services, m_orders);
                    addPossibleUnjoins(unit, m_services, m_orders);
                    addPossibleRally(unit, m_services, m_orders);
                    addPossibleDeployments(unit, m_services, m_orders);
                    const auto* tree = entities.getComponent<components::BehaviourTreeComponent>(unit);
                    // Facing and planning are reported through flags instead of list entries.
                    // Turning needs a tree that accepts Face and has no order in progress, no
                    // earlier fire or close attack by the unit as the combat rules report it, and
                    // none of the three holding buffs.
                    m_canFace = entities.hasComponents(unit, bit(ComponentType::Facing)) && tree != nullptr &&
                        !tree->orderInProgress && takes(m_services, unit, OrderType::Face) &&
                        !m_services.combat.hasWeaponFlagged(unit) && !m_services.combat.hasCloseAttacked(unit) &&
                        !heldInPlace(entities, unit);
                    m_canPlan = tree != nullptr && entities.hasComponents(unit, bit(ComponentType::Plan)) &&
                        takes(m_services, unit, OrderType::Plan);
                }
            }
        }
    }
    // Sides before the last pass deployment on with EndTurn. The last side does not get it and
    // relies on the EndPhase added above, which also needs deploymentPhase to be set.
    if (turn.stage == TurnCounterStage::Pregame && phasing && turn.deploymentPending == 1) {
        if (!lastSide)
            m_orders.push_back(std::make_shared<PossibleOrder>(std::make_shared<EndTurnOrder>(counter.id)));
        if (selected) {
            addPossibleDeployments(unit, m_services, m_orders);
            addPossibleMorph(unit, m_services, m_orders);
            // Looser than the test during play: orders in progress, earlier attacks and buffs are
            // not considered here.
            m_canFace = entities.hasComponents(unit, bit(ComponentType::Facing) | bit(ComponentType::BehaviourTree)) &&
                takes(m_services, unit, OrderType::Face);
        }
    }
}

// Checks the stage, the side's turn and the replay mode, then hands the order to the dispatcher as
// a local one. It does not look the order up in m_orders, so callers may give orders they built
// themselves. Refusals made here are reported only by the return value; the completion is left to
// the dispatcher.
DispatchOutcome PossibleOrders::issueOrder(std::shared_ptr<Order> order, OrderDispatcher::Completion completion)
{
    if (order == nullptr)
        return DispatchOutcome::NoOrder;
    const Counter counter = findTurnCounter(m_services.entities);
    if (counter.component == nullptr)
        return DispatchOutcome::NoScenario;
    const OrderType type = order->getType();
    // Before the game only these five kinds pass, and neither the phasing side nor pending
    // entities are checked here. In other stages maySideActNow decides for every kind.
    if (counter.component->stage == TurnCounterStage::Pregame) {
        if (type != OrderType::Deployment && type != OrderType::EndPhase && type != OrderType::Morph &&
            type != OrderType::Face && type != OrderType::EndTurn)
            return DispatchOutcome::NotNow;
    } else if (!maySideActNow()) {
        return DispatchOutcome::NotNow;
    }
    // A non-zero mode means steps are still being played back, and a local order given now would
    // get in among them.
    if (m_dispatcher.replayMode() != 0)
        return DispatchOutcome::NotNow;
    // Without this the side would start its next turn with the list still cut down to the side
    // orders. The list itself is not rebuilt by this line.
    if (type == OrderType::EndTurn)
        m_suspended = false;
    return m_dispatcher.dispatch(std::move(order), m_side, false, std::move(completion));
}

// Adds to the caller's set without clearing it, and a unit found by several searches appears once.
// When the side may not act or is suspended, the set is left as it was given.
void PossibleOrders::collectActiveUnits(std::set<uint32_t>& units, ActiveScope scope, PlannedUnits planned)
{
    if (!maySideActNow() || m_suspended)
        return;
    const bool broad = scope == ActiveScope::Broad;
    findUnitsAbleToMove(units, m_services);
    findUnitsWithRangedTargets(units, m_services);
    findUnitsAbleToMorph(units, broad, m_services);
    if (broad)
        findTransportersAbleToUnload(units, broad, m_services);
    if (planned == PlannedUnits::Include) {
        const state::EntityManager& entities = m_services.entities;
        // Requiring the allegiance in this mask is what allows the side test below to dereference
        // the component without checking for null.
        const uint64_t planned = bit(ComponentType::Plan) | bit(ComponentType::Allegiance) | bit(ComponentType::BehaviourTree);
        for (const uint32_t id : entities.holdersInIdOrder(ComponentType::Plan))
            if (entities.hasComponents(id, planned) && entities.getComponent<components::AllegianceComponent>(id)->side == m_side)
                units.insert(id);
    }
}

// True when no unit can move or has a ranged target, or when the phasing side has run out of
// action points. The ranged search runs only if nobody can move, as one unit able to act is enough
// to answer no.
bool PossibleOrders::allUnitsDone(bool& onlyOffMapLeft)
{
    onlyOffMapLeft = false;
    std::set<uint32_t> units;
    findUnitsAbleToMove(units, m_services);
    if (units.empty())
        findUnitsWithRangedTargets(units, m_services);
    if (units.empty())
        return true;
    const Counter counter = findTurnCounter(m_services.entities);
    if (counter.component != nullptr) {
        const auto* points = m_services.entities.getSideActionPoints(counter.component->phasingSide);
        // A side without an action-point component is not treated as having run out.
        if (points != nullptr && points->points == 0)
            return true;
    }
    // Starts as true and is cleared by the first unit that stands on a hex. The set can't be empty
    // here, so true means that at least one unit was found and none of those found is on the map.
    onlyOffMapLeft = true;
    for (const uint32_t id : units)
        if (m_services.positions.getHex(id) != nullptr)
            onlyOffMapLeft = false;
    return false;
}

// Suspending shortens the list at once. Lifting the suspension only changes the flag, and the unit
// orders come back with the next update or selection.
void PossibleOrders::setSuspended(bool suspended)
{
    m_suspended = suspended;
    if (suspended)
        update();
}

namespace {

// The six hexes of a closed loop that starts in front of the unit and turns one side at each
// step (`turn` +1 or -1); empty when the loop leaves the map.
std::vector<Waypoint> holdingLoop(const staticmodel::Hex& start, int facing, int turn)
{
    std::vector<Waypoint> loop;
    const staticmodel::Hex* hex = &start;
    int side = facing;
    // With facing 0 and turn +1 the steps go through sides 0, 1, 2, 3, 4 and 5, which cancel out,
    // so the sixth hex is the start again. One step off the map discards the whole loop.
    for (int step = 0; step < 6; ++step) {
        hex = hex->neighbour(side);
        if (hex == nullptr)
            return {};
        loop.push_back({hex->index(), 0});
        // Adding 6 keeps the result in 0 to 5 for left turns: from side 0 with turn -1 it gives 5,
        // whereas -1 % 6 is -1 in C++.
        side = (side + turn + 6) % 6;
    }
    return loop;
}

} // namespace

// Handles at most one unit per call, the first in id order that qualifies. True means a unit was
// found and its order handed to issueOrder; false means no unit needs a loop or has room for one.
bool issueHoldingPatternMove(PossibleOrders& orders)
{
    const OrderServices& services = orders.services();
    const state::EntityManager& entities = services.entities;
    const Counter counter = findTurnCounter(entities);
    if (counter.component == nullptr || counter.component->stage != TurnCounterStage::Playing)
        return false;
    // The components read below without null checks are all in this mask, apart from the
    // allegiance, which the loop itself guarantees.
    const uint64_t needs = bit(ComponentType::Facing) | bit(ComponentType::Move) | bit(ComponentType::BehaviourTree) |
        bit(ComponentType::Mobility);
    for (const uint32_t id : entities.holdersInIdOrder(ComponentType::Allegiance)) {
        if (entities.getComponent<components::AllegianceComponent>(id)->side != counter.component->phasingSide ||
            !entities.hasComponents(id, needs) || !takes(services, id, OrderType::PathMove))
            continue;
        const auto& mobility = *entities.getComponent<components::MobilityComponent>(id);
        // Skips units that are busy or have moved, so once a unit's loop has begun a later call
        // goes on to the next one. Only units with the Air movement ability and fwom set are
        // considered.
        if (entities.getComponent<components::BehaviourTreeComponent>(id)->orderInProgress ||
            mobility.moved != components::MovedThisTurn::No || mobility.abilityKind() != gamerules::MovementAbilityType::Air ||
            !mobility.fwom)
            continue;
        const staticmodel::Hex* hex = services.positions.getHex(id);
        if (hex == nullptr)
            continue;
        const int facing = vdl::utils::facingFromVector(entities.getComponent<components::FacingComponent>(id)->direction);
        // The +1 turn is tried first and the other direction only if that loop leaves the map. A
        // unit near an edge may have neither, and the search then moves on to the next unit.
        std::vector<Waypoint> loop = holdingLoop(*hex, facing, +1);
        if (loop.empty())
            loop = holdingLoop(*hex, facing, -1);
        if (loop.empty())
            continue;
        // The empty completion means the dispatcher won't hold this order for the camera.
        orders.issueOrder(std::make_shared<PathMoveOrder>(id, std::move(loop)), {});
        return true;
    }
    return false;
}

} // namespace orders
