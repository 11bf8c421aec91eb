/*
 * Turns units towards a target, an angle, an attacker or a shore, and sets a unit back to the
 * centre of its hex. The facing actions work out a wanted direction, compare it with the facing
 * component and, while the two differ, queue a facing request and return Running, so the turn
 * spans several ticks. What must outlast a tick lies in the tree's node data: the target or angle
 * taken from an order, or the point that an event handler left for a later tick. Setting back
 * turns nothing; it writes a straight track into the path-move data.
 */
#include "behaviours/FacingActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/BehaviourTree.h"
#include "behaviours/SystemServices.h"
#include "behaviours/UnitFacts.h"
#include "components/CloseWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "logic/CombatInfo.h"
#include "staticmodel/WeaponSpecManager.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/FaceOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace behaviours {

using scripting::EventData;
using scripting::EventTypeId;

namespace {

// Below this angle a turn counts as done. FaceTarget and FaceAttacker then write the exact wanted
// direction, so the small remainder does not stay in the facing.
constexpr float kFacingTolerance = 0.001f;

// The centre of the entity's hex, or its raw position off the map.
ax::Vec2 hexCentreOf(const BehaviourContext& context, const components::PositionComponent& position)
{
    const ax::Vec2 point{position.position.x, position.position.y};
    if (context.world != nullptr) {
        if (const staticmodel::Hex* hex = context.world->hexAtPoint(point))
            return hex->centre();
    }
    return point;
}

// Only queues the wish; the facing component is untouched here. Callers therefore return Running
// and compare again on the next tick.
void requestFacing(BehaviourContext& context, uint32_t entity, ax::Vec2 direction, float rate = 1.0f)
{
    context.requests.facingRequests.append({entity, direction.x, direction.y, rate});
}

} // namespace

// ---- FaceTarget ----

NodeResult FaceTargetAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    auto* position = entities.getComponent<components::PositionComponent>(entity);
    auto* facing = entities.getComponent<components::FacingComponent>(entity);
    if (position == nullptr || facing == nullptr) {
        logger_log(LOGGER_WARNING, "FaceTagetAction: %u lacks necessary components", entity);
        return NodeResult::Failed;
    }
    // The started flag makes one turn read its order and fire AttackOrdered once, not on every
    // tick. It is cleared whenever the turn ends below, so the next tick begins from the current
    // order.
    auto& data = dataByType<FaceTargetActionData>(tree, NodeType::FaceTarget);
    // A local is enough: it is set only on the tick that reads the order, and a turret-mounted
    // attack never reaches Running on that tick.
    bool turretMounted = false;
    if (!data.started) {
        const orders::Order* order = tree.currentOrder.get();
        // Without a fitting order there is nothing to face: an earlier target or angle left in
        // the data is stale, so the action ends here.
        if (order == nullptr) {
            logger_log(LOGGER_WARNING, "FaceTargetAction: %u lacks an order", entity);
            return NodeResult::Failed;
        }
        switch (order->getType()) {
        case orders::OrderType::RangedAttack: {
            const auto& attack = static_cast<const orders::RangedAttackOrder&>(*order);
            // The id is kept signed because -1 means "no target, use the angle". The cast back to
            // unsigned further down restores the same id.
            data.target = static_cast<int32_t>(attack.getTarget());
            data.angle = 0.0f;
            data.started = true;
            // The weapon is looked up on the firer, which can be another entity than the one being
            // turned. An index outside the firer's list leaves turretMounted false.
            if (const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(attack.getFirer())) {
                const int32_t index = attack.getWeaponIndex();
                turretMounted = index >= 0 && static_cast<size_t>(index) < weapons->links.size() &&
                    weapons->links[static_cast<size_t>(index)].o;
            }
            // The last value is the hex slot: -1 when an entity is attacked, while a hex attack
            // passes kNoEntity and its hex instead.
            context.events.fire(EventData::make(EventTypeId::AttackOrdered, entity, attack.getTarget(), int32_t{-1}));
            break;
        }
        case orders::OrderType::AttackHex: {
            const auto& attack = static_cast<const orders::AttackHexOrder&>(*order);
            data.target = -1;
            data.angle = 0.0f;
            const staticmodel::Hex* target = context.world != nullptr ? context.world->hexAt(attack.getHex()) : nullptr;
            // The angle stays 0, the direction (1, 0), when the target hex is not found or the
            // unit stands off the map. A target centre at (0, 5) from the unit's hex centre gives
            // atan2(5, 0), a quarter turn.
            if (target != nullptr) {
                const ax::Vec2 from = hexCentreOf(context, *position);
                const ax::Vec2 towards = target->centre() - from;
                if (context.world->hexAtPoint({position->position.x, position->position.y}) != nullptr)
                    data.angle = std::atan2(towards.y, towards.x);
            }
            data.started = true;
            context.events.fire(EventData::make(EventTypeId::AttackOrdered, entity, kNoEntity, attack.getHex()));
            break;
        }
        case orders::OrderType::Face:
            data.target = -1;
            data.angle = static_cast<const orders::FaceOrder&>(*order).getFacing();
            data.started = true;
            break;
        case orders::OrderType::Melee: {
            const auto& melee = static_cast<const orders::MeleeOrder&>(*order);
            data.target = static_cast<int32_t>(melee.getTarget());
            data.angle = 0.0f;
            data.started = true;
            context.events.fire(EventData::make(EventTypeId::AttackOrdered, entity, melee.getTarget(), int32_t{-1}));
            break;
        }
        // started is still false here, so a later tick looks at the order again.
        default:
            logger_log(LOGGER_WARNING, "FaceTargetAction: %u has wrong kind of order (%d)", entity,
                static_cast<int>(order->getType()));
            return NodeResult::Failed;
        }
        // A trigger on AttackOrdered may have removed the unit, its order and its data with it.
        if (!entities.exists(entity))
            return NodeResult::Failed;
    }

    const ax::Vec2 current = facing->direction;
    // Face and hex-attack orders come this way: they have a fixed direction, so nothing about a
    // target needs checking while the unit turns.
    if (data.target == -1) {
        const ax::Vec2 wanted{std::cos(data.angle), std::sin(data.angle)};
        if (angleBetween(wanted, current) >= kFacingTolerance) {
            requestFacing(context, entity, wanted);
            // Recorded only for turns by angle; turns towards a target entity leave this record
            // alone.
            context.records.rotatedEntity = entity;
            return NodeResult::Running;
        }
        data.started = false;
        facing->direction = wanted;
        // Reaching the angle completes a Face order, so it is dropped. An AttackHex order is kept,
        // because turning only prepares the attack and nodes after this one can still need it.
        if (!tree.currentOrder || tree.currentOrder->getType() != orders::OrderType::AttackHex)
            tree.currentOrder.reset();
        return NodeResult::Succeeded;
    }

    // A target that has gone (or lost its position) ends the turn.
    const auto target = static_cast<uint32_t>(data.target);
    const auto* targetPosition = entities.getComponent<components::PositionComponent>(target);
    if (targetPosition == nullptr) {
        logger_log(LOGGER_WARNING, "FaceTargetAction: Target %u lacks position component", target);
        data.started = false;
        tree.currentOrder.reset();
        return NodeResult::Failed;
    }
    // Measured between hex centres, so where either unit stands inside its hex does not change the
    // direction. It is worked out anew on each tick and so follows a target that moves to another
    // hex.
    ax::Vec2 wanted = (hexCentreOf(context, *targetPosition) - hexCentreOf(context, *position)).getNormalized();
    if (const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(entity);
        weapons != nullptr && !weapons->links.empty()) {
        // Turns the wanted direction by the rd of the entity's own first weapon, whichever weapon
        // the order names. The value goes straight into cos and sin, so it is in radians: with a
        // quarter turn, a target at (1, 0) makes the unit face (0, 1).
        const float offset = weapons->links.front().rd;
        const float c = std::cos(offset);
        const float s = std::sin(offset);
        wanted = {wanted.x * c - wanted.y * s, wanted.x * s + wanted.y * c};
    }
    // A turret-mounted weapon needs no turn of the unit: the action succeeds at once and leaves
    // the facing as it was. Unlike the angle case, the order is kept on success.
    if (turretMounted || angleBetween(wanted, current) < kFacingTolerance) {
        data.started = false;
        if (!turretMounted)
            facing->direction = wanted;
        return NodeResult::Succeeded;
    }
    requestFacing(context, entity, wanted);
    return NodeResult::Running;
}

// ---- FaceAttacker ----

void FaceAttackerAction::addEventTypes(EventTypeSet& types) const
{
    // These are the three types onEvent has cases for; a case added there needs its type set here
    // too.
    types.set(static_cast<size_t>(EventTypeId::CollisionWarning));
    types.set(static_cast<size_t>(EventTypeId::Hit));
    types.set(static_cast<size_t>(EventTypeId::Miss));
}

void FaceAttackerAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext& context, uint32_t entity) const
{
    switch (event.id()) {
    // The indirect-fire flag sits at index 5 in a Hit but at index 2 in a Miss. Only hits whose
    // primary flag is 1 count.
    case EventTypeId::Hit:
        // shooterID victimID weaponSpec type flankAttack indirectFire x y z primaryHitEvent deltaStrength
        if (event.unsignedAt(1) == entity && event.unsignedAt(9) == 1)
            shotAt(tree, context, entity, event.unsignedAt(0), event.unsignedAt(5) != 0, event.text());
        return;
    case EventTypeId::Miss:
        // entityThatMissed target indirectFire weaponSpec
        if (event.unsignedAt(1) == entity)
            shotAt(tree, context, entity, event.unsignedAt(0), event.unsignedAt(2) != 0, event.text());
        return;
    case EventTypeId::CollisionWarning:
        // movingID staticID
        if (event.unsignedAt(1) == entity)
            charged(tree, context, entity, event.unsignedAt(0));
        return;
    default:
        return;
    }
}

// Stores the place the shooter had when it fired, not its id, so the later turn does not follow a
// shooter that moves. Each check below can only rule the reaction out; node data is created after
// all of them pass, which keeps units that never react at rest.
void FaceAttackerAction::shotAt(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t victim,
    uint32_t shooter, bool indirect, const std::string& weaponName) const
{
    auto& entities = context.entities;
    const auto* shooterPosition = entities.getComponent<components::PositionComponent>(shooter);
    if (weaponName.empty() || shooterPosition == nullptr)
        return;
    const staticmodel::RangedWeaponSpec* weapon = m_services.weapons.getForDisplay(weaponName);
    if (weapon == nullptr || weapon->isAirbomb() || indirect)
        return;
    // A unit may have any of these defence components or none. One set tr flag among them is
    // enough to prevent the turn, and with none of them weakFlank stays false.
    const auto* tank = entities.getComponent<components::TankDefenceComponent>(victim);
    const auto* space = entities.getComponent<components::SpaceDefenceComponent>(victim);
    const auto* napoleonic = entities.getComponent<components::NapoleonicDefenceComponent>(victim);
    if ((tank != nullptr && tank->tr) || (space != nullptr && space->tr) || (napoleonic != nullptr && napoleonic->tr))
        return;
    // Only a unit hurt more from the flank by fire turns its front to the shooter.
    const bool weakFlank = (tank != nullptr && tank->fr - tank->fl > kEpsilon) ||
        (space != nullptr && space->fr - space->fl > kEpsilon) ||
        (napoleonic != nullptr &&
            (napoleonic->afa == components::AffectedByFlankAttacks::Ranged ||
                napoleonic->afa == components::AffectedByFlankAttacks::All));
    // A unit that has a path is not turned away from it.
    if (!weakFlank || PathMoveAction::hasPath(&tree))
        return;
    // A tree that handles Face orders leaves facing to those orders. The stored tree pointer is
    // cast without a check, so it must point to a BehaviourTree; when it is null this test is
    // skipped and the unit may still react.
    if (tree.tree != nullptr &&
        treeHandlesOrder(*static_cast<const BehaviourTree*>(tree.tree)->getRoot(), static_cast<int32_t>(orders::OrderType::Face)))
        return;
    const auto* links = entities.getComponent<components::ChildLinksComponent>(victim);
    if (links != nullptr && links->transporter != nullptr && links->dropOff)
        return;
    // A newer shot or charge overwrites the point, so the unit turns to the latest one.
    auto& data = dataByType<FaceAttackerActionData>(tree, NodeType::FaceAttacker);
    data.active = true;
    data.pointX = shooterPosition->position.x;
    data.pointY = shooterPosition->position.y;
    data.pointZ = shooterPosition->position.z;
}

// Decides whether the unit turns to meet a mover that charges it. Both branches below require a
// charge order aimed at this very unit and holdsFire being false; they differ in what else they
// ask.
void FaceAttackerAction::charged(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, uint32_t mover) const
{
    auto& entities = context.entities;
    const auto* moverTree = entities.getComponent<components::BehaviourTreeComponent>(mover);
    const auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(entity);
    const auto* space = entities.getComponent<components::SpaceDefenceComponent>(entity);
    const bool flagged = context.combat.hasWeaponFlagged(entity);
    const bool holdsFire = (defence != nullptr && defence->tc) || flagged;
    // Tests the mover's tree and order before the cast. Because reacts can only become true
    // through this check, the code after the branches may use the mover's order as a ChargeOrder
    // without testing again.
    auto chargesThisUnit = [&] {
        return moverTree != nullptr && moverTree->currentOrder &&
            moverTree->currentOrder->getType() == orders::OrderType::Charge &&
            static_cast<const orders::ChargeOrder&>(*moverTree->currentOrder).getTarget() == entity;
    };
    bool reacts = false;
    // A missing mover tree also leads here, where chargesThisUnit then answers false, so the
    // branch below always has a mover with a tree.
    if ((defence != nullptr && defence->f == components::NapoleonicFormation::Unformed) ||
        entities.getComponent<components::RangedWeaponComponent>(entity) != nullptr || moverTree == nullptr) {
        // Only a close-combat unit of the space rules that takes charges turns to meet one.
        reacts = space != nullptr && !space->a && entities.getComponent<components::CloseWeaponComponent>(entity) != nullptr &&
            tree.tree != nullptr &&
            treeHandlesOrder(*static_cast<const BehaviourTree*>(tree.tree)->getRoot(),
                static_cast<int32_t>(orders::OrderType::Charge)) &&
            chargesThisUnit() && !holdsFire;
    } else {
        // An evasion result other than 0 means the unit does not turn to the charge.
        reacts = evasionOf(m_services.mod, context, entity, mover, nullptr) == 0 && chargesThisUnit() && !holdsFire;
    }
    if (!reacts || context.world == nullptr)
        return;
    const auto& charge = static_cast<const orders::ChargeOrder&>(*moverTree->currentOrder);
    const staticmodel::Hex* destination = context.world->hexAt(charge.getDestination());
    if (destination == nullptr)
        return;
    // The point is the centre of the hex where the charge is to end, not the mover's present
    // place. The height is set to 0, as the turn uses only x and y.
    auto& data = dataByType<FaceAttackerActionData>(tree, NodeType::FaceAttacker);
    data.active = true;
    data.pointX = destination->centre().x;
    data.pointY = destination->centre().y;
    data.pointZ = 0.0f;
}

// Until an event sets the point, tick has nothing to do. This must agree with the first check in
// tick, or a unit with a pending turn would be taken for idle.
bool FaceAttackerAction::restsIdle(const components::BehaviourTreeComponent& tree) const
{
    const auto* data = findDataByType<FaceAttackerActionData>(tree, NodeType::FaceAttacker);
    return data == nullptr || !data->active;
}

NodeResult FaceAttackerAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto* data = findDataByType<FaceAttackerActionData>(tree, NodeType::FaceAttacker);
    // Invalid is neither success nor running: a priority selector goes on to its next child, while
    // a sequence stops here.
    if (data == nullptr || !data->active)
        return NodeResult::Invalid;
    const auto* position = context.entities.getComponent<components::PositionComponent>(entity);
    auto* facing = context.entities.getComponent<components::FacingComponent>(entity);
    if (position == nullptr || facing == nullptr)
        return NodeResult::Invalid;
    // Uses the unit's raw position, not its hex centre as FaceTarget does, and is recomputed each
    // tick in case the unit has moved.
    const ax::Vec2 wanted =
        (ax::Vec2{data->pointX, data->pointY} - ax::Vec2{position->position.x, position->position.y}).getNormalized();
    if (angleBetween(wanted, facing->direction) < kFacingTolerance) {
        // Clearing the flag makes one event cause one turn; the data itself stays for the next
        // event.
        data->active = false;
        facing->direction = wanted;
        return NodeResult::Succeeded;
    }
    requestFacing(context, entity, wanted);
    return NodeResult::Running;
}

// ---- FaceShore ----

NodeResult FaceShoreAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    // Whatever makes the turn pointless, such as a missing component or a hex that is not water,
    // counts as success, so a sequence goes on to its next child.
    const auto* position = context.entities.getComponent<components::PositionComponent>(entity);
    const auto* facing = context.entities.getComponent<components::FacingComponent>(entity);
    if (position == nullptr || facing == nullptr || context.world == nullptr ||
        context.entities.getComponent<components::ChildLinksComponent>(entity) == nullptr)
        return NodeResult::Succeeded;
    const staticmodel::Hex* hex = context.world->hexAtPoint({position->position.x, position->position.y});
    if (hex == nullptr || hex->terrainType() != staticmodel::HexTerrainType::Water)
        return NodeResult::Succeeded;
    // Accepts a null neighbour and answers false for it, so callers need not test for the edge of
    // the map.
    auto isLand = [](const staticmodel::Hex* candidate) {
        return candidate != nullptr && candidate->terrainType() != staticmodel::HexTerrainType::Water &&
            candidate->terrainType() != staticmodel::HexTerrainType::Impassable &&
            candidate->terrainType() != staticmodel::HexTerrainType::Blocked &&
            candidate->secondaryType() != staticmodel::SecondaryHexTerrainType::Impassable;
    };
    // Reduces the facing to one of the six hex sides, then looks two hexes along it: for side 2,
    // the neighbour on side 2 of the neighbour on side 2.
    const int side = vdl::utils::facingFromVector(facing->direction);
    const staticmodel::Hex* ahead = hex->neighbour(side);
    ahead = ahead != nullptr ? ahead->neighbour(side) : nullptr;
    if (isLand(ahead)) {
        const ax::Vec2 towards = vdl::utils::vectorFromFacing(side);
        // Looser than kFacingTolerance, and the exact direction is not written on success.
        if (angleBetween(towards, facing->direction) > 0.01f) {
            requestFacing(context, entity, towards);
            return NodeResult::Running;
        }
        return NodeResult::Succeeded;
    }
    // The nearest side with land beside it (the movement rules' check of entering it is left to
    // the move itself).
    int best = -1;
    // Starts above any angle between two directions in radians, so the first land side is taken.
    // The strict comparison keeps the lower side on a tie: equal angles at sides 1 and 4 give side
    // 1.
    float bestAngle = 10.0f;
    for (int i = 0; i < 6; ++i) {
        if (!isLand(hex->neighbour(i)))
            continue;
        const float angle = angleBetween(vdl::utils::vectorFromFacing(i), facing->direction);
        if (angle < bestAngle) {
            bestAngle = angle;
            best = i;
        }
    }
    if (best < 0)
        return NodeResult::Succeeded;
    requestFacing(context, entity, vdl::utils::vectorFromFacing(best));
    return NodeResult::Running;
}

// ---- SetBack ----

NodeResult SetBackAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    // Success means only that the track has been laid; the position does not change here.
    const auto* position = context.entities.getComponent<components::PositionComponent>(entity);
    if (position == nullptr || context.world == nullptr)
        return NodeResult::Failed;
    const ax::Vec2 at{position->position.x, position->position.y};
    const staticmodel::Hex* hex = context.world->hexAtPoint(at);
    // A unit off the map has no centre to return to, and one within 0.1 of the centre is close
    // enough. Both fail, so a sequence does not go on to a move.
    if (hex == nullptr || at.distance(hex->centre()) <= 0.1f)
        return NodeResult::Failed;
    // Filed under the PathMove type and not this node's own, so that path movement finds the
    // track.
    auto& data = dataByType<PathMoveActionData>(tree, NodeType::PathMove);
    data.track = PathTrack::line(at, hex->centre());
    data.trackEnd = hex->centre();
    // Clears what an earlier move may have left, or the new track could count as already arrived.
    // The largest float makes any real distance measured later count as closer.
    data.arrived = false;
    data.closestDistance = std::numeric_limits<float>::max();
    data.threatEntity = -1;
    return NodeResult::Succeeded;
}

} // namespace behaviours
