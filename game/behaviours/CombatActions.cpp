/*
 * Carries out a unit's combat orders as behaviour-tree actions: shooting at a unit or a hex,
 * striking in melee, following up or falling back after a melee, and working a door. The tick
 * methods are const, so what must last from one tick to the next lives in node data held by the
 * tree. The attacks start an animation timer on one tick, append to a request table when it runs
 * out, and finish or drop the order around that moment. The advance-or-recoil part starts from
 * events, which leave a combat result or a route that later ticks turn into a path move. Timers
 * hold seconds times ten.
 */
#include "behaviours/CombatActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/SystemServices.h"
#include "behaviours/UnitFacts.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/MovementAbility.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "behaviours/MorphAction.h"
#include "logic/PositionInfo.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"
#include "utils/Log.h"
#include "utils/StringPool.h"

#include <algorithm>

namespace behaviours {

using components::ComponentType;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

// The largest finite float. Put into fireAt once the shot has gone out, it keeps the test against
// elapsed from passing again while the rest of the animation runs.
constexpr float kNever = 3.4028235e38f;

// Puts the timers back to idle, which the other methods recognise by endAt below 0. The
// post-attack countdown is left alone, because it must outlive the timers of the shot at a hex
// that set it.
void resetTimers(RangedAttackActionData& data)
{
    data.elapsed = 0.0f;
    data.fireAt = 0.0f;
    data.endAt = -1.0f;
}

// The muzzle flash goes out from the unit's own model, or from each of its figures that shoots.
void startMuzzleFlash(BehaviourContext& context, uint32_t unit, uint32_t target, const std::string& weapon, int32_t muzzle)
{
    const auto& entities = context.entities;
    auto fire = [&](uint32_t from) {
        context.events.fire(EventData::make(EventTypeId::StartMuzzleFlash, from, target, weapon, int32_t{0},
            int32_t{1}, muzzle));
    };
    // A unit with its own model sends exactly one flash, and its figures are then not looked at.
    if (entities.getComponent<components::ModelDrawComponent>(unit) != nullptr) {
        fire(unit);
        return;
    }
    if (const auto* links = entities.getComponent<components::ChildLinksComponent>(unit)) {
        for (const auto& link : links->links) {
            // Having a ranged weapon component is enough here; the link's weapon is not compared
            // with the one being fired. Several figures can therefore flash for one shot.
            if (link.entity != kNoEntity && entities.getComponent<components::RangedWeaponComponent>(link.entity) != nullptr)
                fire(link.entity);
        }
    }
}

} // namespace

// ---- RangedAttack ----

NodeResult RangedAttackAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    // This copy shares ownership of the order for the whole tick. The handlers below receive the
    // order by reference, and tickRangedAttack resets tree.currentOrder while that reference is
    // still in use by its caller chain.
    const std::shared_ptr<orders::Order> order = tree.currentOrder;
    // Found by node id, unlike the other actions here, which look their data up by node type. The
    // result is null until a handler has created the data for this node.
    auto* existing = findDataById<RangedAttackActionData>(tree, nodeId());

    // The tick after a shot at a hex: the post-attack form, then done.
    if (existing != nullptr && existing->postAttackCountdown >= 0 && order &&
        order->getType() == orders::OrderType::AttackHex) {
        // The countdown was set to 0 when the shot was requested, so this step takes it to -1 and
        // the branch runs once per shot.
        --existing->postAttackCountdown;
        const auto* weapon = static_cast<const orders::AttackHexOrder&>(*order).getWeapon();
        if (weapon != nullptr && !weapon->postAttackBlueprint.empty())
            MorphAction(0, m_services, MorphAction::kPostAttack).tick(tree, context, entity, dt);
        // The component is fetched afresh after the morph has run, and the order is dropped only
        // if the unit still has one. Until this point the order had to stay, since the branch is
        // chosen by its type.
        if (auto* current = entities.getComponent<components::BehaviourTreeComponent>(entity))
            current->currentOrder.reset();
        return NodeResult::Succeeded;
    }

    // Both times stay 0 if the unit has no animation to offer, and the handlers then fall back on
    // a shot without waiting.
    float duration = 0.0f;
    float release = 0.0f;
    if (order && (order->getType() == orders::OrderType::RangedAttack || order->getType() == orders::OrderType::AttackHex))
        duration = context.animations.firingAnimation(entity, AnimationTimes::Action::Shoot, release);

    if (order && order->getType() == orders::OrderType::RangedAttack)
        return tickRangedAttack(
            tree, context, entity, dt, static_cast<const orders::RangedAttackOrder&>(*order), duration, release);
    if (order && order->getType() == orders::OrderType::AttackHex)
        return tickAttackHex(
            tree, context, entity, dt, static_cast<const orders::AttackHexOrder&>(*order), duration, release);

    // Reached when no shooting order is present. The usual case is a shot at a unit whose request
    // has gone out and whose order was dropped: the rest of the animation is waited out here.
    auto* data = findDataById<RangedAttackActionData>(tree, nodeId());
    if (data == nullptr) {
        logger_log(LOGGER_WARNING, "RangedAttackAction: Entity %u lacks an order", entity);
        return NodeResult::Failed;
    }
    data->elapsed += dt;
    // Idle data has endAt at -1, which elapsed has already passed, so such a tick succeeds at once
    // instead of running.
    if (data->endAt <= data->elapsed) {
        resetTimers(*data);
        return NodeResult::Succeeded;
    }
    return NodeResult::Running;
}

// Works in two phases told apart by endAt. The first tick checks the weapon, sends the flash or
// pre-fire event and sets the timers; later ticks count up to fireAt, where the request is made
// and the order dropped. The remaining time up to endAt is then spent in tick, which no longer
// finds an order.
NodeResult RangedAttackAction::tickRangedAttack(components::BehaviourTreeComponent& tree, BehaviourContext& context,
    uint32_t entity, float dt, const orders::RangedAttackOrder& attack, float duration, float release) const
{
    auto& entities = context.entities;
    auto& data = dataById<RangedAttackActionData>(tree, nodeId());
    const staticmodel::RangedWeaponSpec* weapon = attack.getWeapon();
    const std::string weaponName = weapon != nullptr ? weapon->name : std::string();
    NodeResult result = NodeResult::Running;
    bool requestNow = false;
    if (data.endAt < 0.0f) {
        int32_t muzzle = 0;
        // The weapon is looked for on the firer named by the order, which need not be the unit
        // whose tree is running.
        if (const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(attack.getFirer())) {
            for (const auto& link : weapons->links) {
                if (link.weapon != weapon)
                    continue;
                // A weapon that has already fired ends the attempt before any event is sent or
                // timer set, and dropping the order keeps the same refusal from repeating on the
                // next tick.
                if (link.fired) {
                    logger_log(LOGGER_WARNING, "RangedAttackAction: Entity %u weapon %s has already fired.", entity,
                        weaponName.c_str());
                    tree.currentOrder.reset();
                    return NodeResult::Failed;
                }
                // A matching link without muzzles is passed over and the search goes on; if none
                // has one, muzzle stays 0.
                if (!link.muzzles.empty()) {
                    muzzle = link.muzzles.front();
                    break;
                }
            }
        }
        // Converts a frame number to seconds at 30 frames per second: frame 15 gives 0.5.
        const float flash = weapon != nullptr ? static_cast<float>(weapon->muzzleFlashReleaseFrame) / 30.0f : 0.0f;
        if (flash <= kEpsilon) {
            // With neither a flash nor an animation there is nothing to wait for, so the request
            // goes out in this same tick and endAt stays at its idle value.
            if (duration + flash <= kEpsilon) {
                requestNow = true;
                result = NodeResult::Succeeded;
            } else {
                context.events.fire(EventData::make(
                    EventTypeId::PreFire, entity, attack.getTarget(), weaponName, int32_t{0}, int32_t{1}));
            }
        } else {
            // The flash's release moment replaces the animation's, so that the shot leaves
            // together with the flash.
            release = flash;
            startMuzzleFlash(context, entity, attack.getTarget(), weaponName, muzzle);
        }
        if (!requestNow) {
            data.elapsed = 0.0f;
            // The smaller value keeps the shot from being due after the end. With a duration of
            // 2.0 and a flash of 0.5, release is 0.5, so fireAt is 5 and endAt is 25; without a
            // flash and with a release of 0.8 they are 8 and 20.
            data.fireAt = 10.0f * std::min(duration + flash, release);
            data.endAt = 10.0f * (duration + flash);
        }
    } else {
        data.elapsed += dt;
        if (data.fireAt <= data.elapsed) {
            // Must be set before the end is tested below, so a shot whose animation goes on is not
            // requested twice. If one long tick passes both moments, the timers are reset and the
            // shot is still requested.
            data.fireAt = kNever;
            requestNow = true;
            if (data.endAt <= data.elapsed) {
                resetTimers(data);
                result = NodeResult::Succeeded;
            }
        } else if (data.endAt <= data.elapsed) {
            // Since fireAt is at most endAt, this is reached only with fireAt at kNever, as when a
            // new order arrives while the previous shot's animation still runs. The old time runs
            // out without a request and the new order stays in place for a fresh start.
            resetTimers(data);
            return NodeResult::Succeeded;
        }
    }
    if (requestNow) {
        // The target is an entity, so -1 stands in the place where tickAttackHex passes its hex.
        context.requests.shotRequests.append({entity, attack.getFirer(), static_cast<uint32_t>(attack.getWeaponIndex()),
            attack.getTarget(), -1, weapon, 0, 0});
        // Without an order the next tick goes to the waiting code at the end of tick, so the same
        // order cannot ask for a second shot.
        tree.currentOrder.reset();
    }
    return result;
}

// Uses the same two phases as tickRangedAttack but keeps the order after the request. The tick
// that follows needs it to find the post-attack blueprint, and drops it there.
NodeResult RangedAttackAction::tickAttackHex(components::BehaviourTreeComponent& tree, BehaviourContext& context,
    uint32_t entity, float dt, const orders::AttackHexOrder& attack, float duration, float release) const
{
    auto& entities = context.entities;
    auto& data = dataById<RangedAttackActionData>(tree, nodeId());
    const staticmodel::RangedWeaponSpec* weapon = attack.getWeapon();
    const std::string weaponName = weapon != nullptr ? weapon->name : std::string();
    bool fireNow = false;
    if (data.endAt < 0.0f) {
        int32_t muzzle = 0;
        // The muzzle comes from the unit's own weapon component, and stays 0 if the unit has none
        // or no matching link has a muzzle. The figure that fires is chosen later.
        if (const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(entity)) {
            for (const auto& link : weapons->links) {
                if (link.weapon == weapon && !link.muzzles.empty()) {
                    muzzle = link.muzzles.front();
                    break;
                }
            }
        }
        // A flash counts here if it has a name, even with release frame 0. Release then becomes 0
        // as well: the pre-fire event is sent instead of the flash, and the shot is due on the
        // next tick however long the animation is.
        const bool hasFlash = weapon != nullptr && weapon->muzzleFlashName != nullptr;
        const float flash = hasFlash ? static_cast<float>(weapon->muzzleFlashReleaseFrame) / 30.0f : 0.0f;
        const float total = duration + flash;
        if (hasFlash)
            release = flash;
        if (total <= kEpsilon) {
            fireNow = true;
        } else {
            if (hasFlash && flash > kEpsilon)
                startMuzzleFlash(context, entity, kNoEntity, weaponName, muzzle);
            else
                context.events.fire(
                    EventData::make(EventTypeId::PreFire, entity, kNoEntity, weaponName, int32_t{0}, int32_t{1}));
            data.elapsed = 0.0f;
            data.fireAt = 10.0f * std::min(total, release);
            data.endAt = 10.0f * total;
        }
    } else {
        data.elapsed += dt;
        // Decided before the reset below, which sets fireAt to 0. A long tick that passes both
        // moments thus still fires.
        fireNow = data.fireAt <= data.elapsed;
        if (fireNow)
            data.fireAt = kNever;
        if (data.endAt <= data.elapsed)
            resetTimers(data);
    }
    // Without a shot in this tick, endAt is below 0 only if the timers were reset just above,
    // which means the time has run out. After a fresh start endAt is positive and the action goes
    // on.
    if (!fireNow)
        return data.endAt < 0.0f ? NodeResult::Succeeded : NodeResult::Running;

    // The last figure that carries the weapon fires it; the unit itself otherwise.
    uint32_t firer = entity;
    if (const auto* links = entities.getComponent<components::ChildLinksComponent>(entity)) {
        for (const auto& link : links->links) {
            // Links that are not permanent cannot become the firer, even if they carry the weapon.
            if (!link.permanent || link.entity == kNoEntity)
                continue;
            const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(link.entity);
            if (weapons != nullptr &&
                std::any_of(weapons->links.begin(), weapons->links.end(), [&](const auto& l) { return l.weapon == weapon; }))
                firer = link.entity;
        }
    }
    // With no target entity, the hex identifies the target, and smoke is passed on as 1 or 0.
    context.requests.shotRequests.append(
        {entity, firer, 0, kNoEntity, attack.getHex(), weapon, static_cast<uint8_t>(attack.isSmoke() ? 1 : 0), 0});
    // Arms the post-attack branch at the top of tick. It takes effect on the next tick, which is
    // why this one returns Running even if the animation is already over.
    data.postAttackCountdown = 0;
    // Marks the unit as having moved normally this turn if a blueprint bears the weapon's name.
    // Smoke shots are exempt. The lookup is told not to warn, since a weapon without such a
    // blueprint is an accepted case.
    if (auto* mobility = entities.getComponent<components::MobilityComponent>(entity);
        mobility != nullptr && weapon != nullptr && !attack.isSmoke() &&
        m_services.blueprints.findBlueprint(weapon->name, components::BlueprintManager::Warn::No) != nullptr)
        mobility->moved = components::MovedThisTurn::Normal;
    return NodeResult::Running;
}

// ---- CloseAttack ----

NodeResult CloseAttackAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    auto& data = dataByType<CloseAttackActionData>(tree, NodeType::CloseAttack);
    // The strike was requested on the previous tick and its order dropped then. This test has to
    // come before the search for a target, which would otherwise find no order and report failure.
    if (data.done) {
        data.done = false;
        return NodeResult::Succeeded;
    }
    const orders::Order* order = tree.currentOrder.get();
    uint32_t target = kNoEntity;
    if (order != nullptr && order->getType() == orders::OrderType::Melee)
        target = static_cast<const orders::MeleeOrder&>(*order).getTarget();
    else if (order != nullptr && order->getType() == orders::OrderType::Charge)
        target = static_cast<const orders::ChargeOrder&>(*order).getTarget();
    // Covers a missing order, an order of another type and an order without a target alike.
    if (target == kNoEntity) {
        logger_log(LOGGER_DEBUG, "CloseAttackAction: Entity %u lacks an order", entity);
        return NodeResult::Failed;
    }
    // This check and the distance check run on each tick that has a target, also while the timer
    // counts down, so a strike can be called off after its animation has begun.
    if (PathMoveAction::hasPath(entities.getComponent<components::BehaviourTreeComponent>(target))) {
        logger_log(LOGGER_INFO, "%u not attacking %u as target is moving", entity, target);
        tree.currentOrder.reset();
        return NodeResult::Failed;
    }
    // Adjacent units are 1 apart. Each side that occupies hex sides adds 1, so the limit is 2 with
    // one such party and 3 with two.
    int32_t reach = 1;
    for (uint32_t party : {entity, target}) {
        const auto* obstruction = entities.getComponent<components::ObstructionComponent>(party);
        if (obstruction != nullptr && obstruction->occupiedSides != 0)
            ++reach;
    }
    const int32_t targetHex = context.positions.getHexIndex(target);
    const int32_t ownHex = context.positions.getHexIndex(entity);
    // The distance is tested only if both hexes are known; a negative index skips the test and
    // lets the attack proceed.
    if (targetHex >= 0 && ownHex >= 0 && context.world != nullptr &&
        context.world->hexAt(ownHex)->distanceTo(*context.world->hexAt(targetHex)) > reach) {
        logger_log(LOGGER_INFO, "%u not attacking %u as target is no longer adjacent", entity, target);
        tree.currentOrder.reset();
        return NodeResult::Failed;
    }
    auto* close = entities.getComponent<components::CloseWeaponComponent>(entity);
    // Without a close weapon component the weapon is null, and the notice and the request still go
    // out with it.
    const staticmodel::WeaponSpec* weapon = close != nullptr ? close->weapon : nullptr;
    // A timer below 0 means the strike has not begun. The notice is sent once at this point, and
    // the request follows when the timer has run out.
    if (data.timer < 0.0f) {
        context.requests.closeAttackNotices.append({entity, target, weapon});
        data.timer = 0.0f;
        std::vector<uint32_t> parties{entity};
        if (const auto* links = entities.getComponent<components::ChildLinksComponent>(entity)) {
            for (const auto& link : links->links) {
                if (link.entity != kNoEntity)
                    parties.push_back(link.entity);
            }
        }
        // Waits for the slowest of the unit and its figures: times of 1.2 and 1.5 seconds give a
        // timer of 15. If none has an animation the timer stays 0, and the next tick with a
        // positive dt strikes.
        for (uint32_t party : parties)
            data.timer = std::max(data.timer, 10.0f * context.animations.meleeAttackTime(party));
        return NodeResult::Running;
    }
    data.timer -= dt;
    if (data.timer < 0.0f) {
        // Back to the not-started value, so that the next melee order sends its own notice and
        // measures its own animation.
        data.timer = -1.0f;
        context.requests.closeAttackRequests.append({entity, target, weapon});
        tree.currentOrder.reset();
        // Delays success by one tick, after the request has been entered.
        data.done = true;
        if (close != nullptr)
            close->a = true;
    }
    return NodeResult::Running;
}

// ---- AdvanceOrRecoil ----

void AdvanceOrRecoilAction::addEventTypes(EventTypeSet& types) const
{
    types.set(static_cast<size_t>(EventTypeId::CloseCombat));
    types.set(static_cast<size_t>(EventTypeId::AutoRout));
}

// A close-combat result is just stored, and tick resolves it later; a second result arriving
// before then overwrites the first. A rout is judged at once, because pursue depends on the charge
// order the unit holds at that moment. Either event matters only to the unit that is its attacker.
void AdvanceOrRecoilAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext& context, uint32_t entity) const
{
    if (event.id() == EventTypeId::CloseCombat && event.unsignedAt(1) == entity) {
        // hexIndex attackerID defenderID attackerHits defenderHits retreat
        auto& data = dataByType<AdvanceOrRecoilActionData>(tree, NodeType::AdvanceOrRecoil);
        data.hexIndex = event.signedAt(0);
        data.attacker = static_cast<int32_t>(event.unsignedAt(1));
        data.defender = static_cast<int32_t>(event.unsignedAt(2));
        data.attackerHits = event.signedAt(3);
        data.defenderHits = event.signedAt(4);
    } else if (event.id() == EventTypeId::AutoRout && event.unsignedAt(0) == entity) {
        pursue(event, tree, context, entity);
    }
}

// Answers no if the unit lacks what the test needs. A hex where the unit must stop is still
// allowed, because the routes checked here consist of a single step and end there.
bool AdvanceOrRecoilAction::mayTraverse(BehaviourContext& context, uint32_t entity, int32_t fromHex, int32_t toHex) const
{
    const auto* mobility = context.entities.getComponent<components::MobilityComponent>(entity);
    const auto* obstruction = context.entities.getComponent<components::ObstructionComponent>(entity);
    if (mobility == nullptr || mobility->ability == nullptr || obstruction == nullptr || context.world == nullptr)
        return false;
    const gamerules::StepAccess access = mobility->ability->checkHex(obstruction->interpenetration, fromHex, toHex,
        *context.world, obstruction->occupiedSides != 0,
        context.entities.getComponent<components::ChildLinksComponent>(entity));
    return access == gamerules::StepAccess::Free || access == gamerules::StepAccess::MustStop;
}

// Lets a charging unit follow a defender that routs, by storing a one-step route from the charge's
// destination into the routed hex. It changes nothing unless the charge was aimed at that defender
// and no enemy found near either hex forbids it.
void AdvanceOrRecoilAction::pursue(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext& context, uint32_t entity) const
{
    // attackerID defenderID hexIndex
    auto& entities = context.entities;
    const uint32_t defender = event.unsignedAt(1);
    const int32_t routedHex = event.signedAt(2);
    const orders::Order* order = tree.currentOrder.get();
    if (order == nullptr || order->getType() != orders::OrderType::Charge || context.world == nullptr)
        return;
    const auto& charge = static_cast<const orders::ChargeOrder&>(*order);
    // The charge's destination is used as the starting point, not the unit's present hex, so the
    // route fits where the charge ends.
    const staticmodel::Hex* from = context.world->hexAt(charge.getDestination());
    const staticmodel::Hex* routed = context.world->hexAt(routedHex);
    if (charge.getTarget() != defender || from == nullptr || routed == nullptr ||
        !entities.hasComponents(entity,
            componentMask({ComponentType::Allegiance, ComponentType::Mobility, ComponentType::Obstruction})))
        return;
    const uint32_t side = sideOf(entities, entity);
    const uint64_t troops = componentMask({ComponentType::Allegiance, ComponentType::NapoleonicDefence});
    for (uint32_t other : entitiesAround(context, *from, troops)) {
        // An enemy beside the destination holds the unit back only if it is alive, is not a leader
        // and has no path to follow. A defender already on its way out is therefore no obstacle.
        if (sideOf(entities, other) != side && !isLeader(entities, other) && isAlive(entities, other) &&
            !PathMoveAction::hasPath(entities.getComponent<components::BehaviourTreeComponent>(other)))
            return;
    }
    std::vector<uint32_t> atTheRoutedHex = entitiesAround(context, *routed, troops);
    context.positions.findEntitiesInHex(routedHex, troops, atTheRoutedHex);
    // Stricter than the loop above: having a path to follow does not excuse an enemy here.
    for (uint32_t other : atTheRoutedHex) {
        // Hit points never fall below 0, so every enemy there counts, standing or not.
        if (sideOf(entities, other) != side && !isLeader(entities, other))
            return;
    }
    // The route waits in the node data until tick hands it to the path move.
    if (mayTraverse(context, entity, from->index(), routedHex))
        dataByType<AdvanceOrRecoilActionData>(tree, NodeType::AdvanceOrRecoil).advanceRoute = {from->index(), routedHex};
}

// Builds the way back from the end of the last charge path, to the first hex that is free. It only
// stores the route; tick decides whether it is used.
void AdvanceOrRecoilAction::recoil(AdvanceOrRecoilActionData& data, BehaviourContext& context, uint32_t entity) const
{
    // Only a charge has a path to go back along: a unit that fought from where it stood (a melee)
    // holds its ground. A charge's move ends with the unit marked as having charged this turn.
    const auto* mobility = context.entities.getComponent<components::MobilityComponent>(entity);
    if (mobility == nullptr || mobility->moved != components::MovedThisTurn::Charge)
        return;
    // The records keep the last charge alone, so the path belongs to this unit only if the ids
    // match. Following another unit's path would send it to the wrong hexes.
    const uint32_t charged = context.records.lastChargedEntity;
    if (charged != entity) {
        logger_log(LOGGER_WARNING, "Expected last charged entity to be %u, but it was actually %u", entity, charged);
        return;
    }
    const std::vector<int32_t> path = context.records.lastChargePath;
    // A path of fewer than two hexes has no earlier hex to return to.
    if (path.size() < 2)
        return;
    const uint64_t obstructions = componentMask({ComponentType::Obstruction});
    data.recoilRoute = {path.back()};
    // Walks the path backwards from the last hex but one. For a path of 4, 5, 6 the route starts
    // as 6 and gains 5; if 5 is occupied it gains 4 as well. At the start of the path it ends,
    // free or not.
    for (size_t i = path.size() - 1; i-- > 0;) {
        data.recoilRoute.push_back(path[i]);
        std::vector<uint32_t> standing;
        context.positions.findEntitiesInHex(path[i], obstructions, standing);
        // Living units of either side occupy a hex; leaders, the dead and the unit itself do not.
        const bool free = std::none_of(standing.begin(), standing.end(), [&](uint32_t other) {
            return other != entity && !isLeader(context.entities, other) && isAlive(context.entities, other);
        });
        if (free)
            break;
    }
}

// Turns the stored combat result into a recoil route, an advance route or neither. A defender that
// still stands and is not routing, or one that is down with fewer defender hits than attacker
// hits, gives at best a recoil. Otherwise the unit advances if no enemy blocks the hex and its
// movement ability allows the step.
void AdvanceOrRecoilAction::resolve(AdvanceOrRecoilActionData& data, BehaviourContext& context, uint32_t entity) const
{
    auto& entities = context.entities;
    const uint64_t needed = componentMask({ComponentType::Position, ComponentType::Allegiance, ComponentType::Mobility,
        ComponentType::Obstruction, ComponentType::HitPoints});
    if (!entities.hasComponents(entity, needed) || !entities.exists(sideOf(entities, entity)) ||
        !isAlive(entities, entity) || context.world == nullptr)
        return;
    // Drops a route left from earlier, including one stored by pursue, so that this result alone
    // decides what follows.
    data.recoilRoute.clear();
    data.advanceRoute.clear();

    const auto defender = static_cast<uint32_t>(data.defender);
    const auto* defenderHitPoints = entities.getComponent<components::HitPointsComponent>(defender);
    // A defender that no longer has hit points data counts as not standing.
    const bool standing = defenderHitPoints != nullptr && defenderHitPoints->c >= 1;
    bool routing = false;
    if (standing) {
        const auto* defenderTree = entities.getComponent<components::BehaviourTreeComponent>(defender);
        const auto* move = defenderTree != nullptr ? findDataByType<PathMoveActionData>(*defenderTree, NodeType::PathMove)
                                                   : nullptr;
        // A route with a threat entity set is what counts as routing. The moves that tick hands
        // over set it to -1, so a unit recoiling or advancing is not mistaken for one in rout.
        routing = move != nullptr && move->hasRoute() && move->threatEntity != -1;
    }

    const int32_t ownHex = context.positions.getHexIndex(entity);
    const staticmodel::Hex* own = context.world->hexAt(ownHex);
    const staticmodel::Hex* combat = context.world->hexAt(data.hexIndex);
    // With the defender down, 1 defender hit against 2 attacker hits ends here, while 2 against 1
    // goes on to the advance. A routing defender passes whatever the hits are.
    if ((standing || data.defenderHits < data.attackerHits) && !routing) {
        // Recoil needs the unit to be exactly one hex from the combat; at a greater distance it
        // stays where it is.
        if (m_recoil && own != nullptr && combat != nullptr && own->distanceTo(*combat) == 1)
            recoil(data, context, entity);
        return;
    }
    if (own == nullptr || combat == nullptr)
        return;

    const uint32_t side = sideOf(entities, entity);
    const uint64_t units = componentMask({ComponentType::Allegiance, ComponentType::Obstruction});
    std::vector<uint32_t> present;
    context.positions.findEntitiesInHex(data.hexIndex, units, present);
    // With recoil enabled, units beside the combat hex can also block the advance, not just those
    // in it.
    if (m_recoil) {
        const std::vector<uint32_t> beside = entitiesAround(context, *combat, units);
        present.insert(present.end(), beside.begin(), beside.end());
    }
    const bool blocked = std::any_of(present.begin(), present.end(), [&](uint32_t other) {
        // The unit's own side and the dead never block. The defender is exempt only if recoil is
        // disabled; otherwise it is tested like the rest.
        if (sideOf(entities, other) == side || !isAlive(entities, other) || (!m_recoil && other == defender))
            return false;
        return evasionOf(m_services.mod, context, other, entity, own) != 2;
    });
    if (blocked) {
        if (!m_recoil)
            return;
        const std::vector<uint32_t> around = entitiesAround(context, *own, units);
        // A blocked unit falls back only if a living enemy other than the defender, and not a
        // leader, stands next to it. Without such an enemy it holds its hex.
        const bool threatened = std::any_of(around.begin(), around.end(), [&](uint32_t other) {
            return sideOf(entities, other) != side && !isLeader(entities, other) && isAlive(entities, other) &&
                other != defender;
        });
        if (threatened)
            recoil(data, context, entity);
        return;
    }
    // If the step is refused both routes stay empty, and the unit remains where it fought.
    if (mayTraverse(context, entity, ownHex, data.hexIndex))
        data.advanceRoute = {ownHex, data.hexIndex};
}

// Idle means that no result waits and no route is stored, the state in which tick can do nothing
// but fail. A recoil route that tick has declined keeps the node from counting as idle, since it
// may still be taken up.
bool AdvanceOrRecoilAction::restsIdle(const components::BehaviourTreeComponent& tree) const
{
    const auto* data = findDataByType<AdvanceOrRecoilActionData>(tree, NodeType::AdvanceOrRecoil);
    return data == nullptr ||
        (data->attacker == -1 && data->recoilRoute.empty() && data->advanceRoute.empty());
}

NodeResult AdvanceOrRecoilAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto* data = findDataByType<AdvanceOrRecoilActionData>(tree, NodeType::AdvanceOrRecoil);
    // The data is created by the event handlers, so its absence means that no combat or pursuit
    // has concerned this unit yet.
    if (data == nullptr)
        return NodeResult::Failed;
    auto& entities = context.entities;
    // Resolving takes a tick of its own. The result is cleared afterwards whatever came of it, so
    // it is used once, and Running brings the node back to take up the route.
    if (data->attacker != -1) {
        resolve(*data, context, entity);
        data->hexIndex = 0;
        data->attacker = -1;
        data->defender = -1;
        data->attackerHits = 0;
        data->defenderHits = 0;
        return NodeResult::Running;
    }
    const bool allegiance = entities.getComponent<components::AllegianceComponent>(entity) != nullptr;
    if (!data->recoilRoute.empty()) {
        const int32_t ownHex = context.positions.getHexIndex(entity);
        const staticmodel::Hex* own = context.world != nullptr ? context.world->hexAt(ownHex) : nullptr;
        bool threatened = false;
        // At the end of the recoil route there is nowhere further to go, so enemies nearby no
        // longer matter.
        if (allegiance && own != nullptr && data->recoilRoute.back() != ownHex) {
            const uint32_t side = sideOf(entities, entity);
            for (uint32_t other : entitiesAround(context, *own, componentMask({ComponentType::Allegiance}))) {
                if (sideOf(entities, other) != side && !isLeader(entities, other) && isAlive(entities, other))
                    threatened = true;
            }
        }
        // Without a living enemy beside it, leaders aside, the unit does not fall back. The route
        // is kept, so later ticks test again, and an advance route is not looked at meanwhile.
        if (!threatened)
            return NodeResult::Failed;
        auto& move = dataByType<PathMoveActionData>(tree, NodeType::PathMove);
        // The path move gets its own copy, and clearing the stored route afterwards keeps the
        // recoil from being ordered twice.
        move.route = std::make_unique<std::vector<int32_t>>(data->recoilRoute);
        move.overAllowance = false;
        move.threatEntity = -1;
        data->recoilRoute.clear();
        return NodeResult::Succeeded;
    }
    if (!data->advanceRoute.empty()) {
        auto& move = dataByType<PathMoveActionData>(tree, NodeType::PathMove);
        move.route = std::make_unique<std::vector<int32_t>>(std::move(data->advanceRoute));
        move.overAllowance = false;
        move.threatEntity = -1;
        // The vector was moved from, which leaves its content unspecified. Clearing it guarantees
        // the emptiness that restsIdle and the next tick test for.
        data->advanceRoute.clear();
        if (allegiance && context.world != nullptr) {
            const uint32_t side = sideOf(entities, entity);
            // Leftovers of an earlier move would mix with the enemies collected for this route.
            move.nearbyEnemies.clear();
            move.watchers.clear();
            const uint64_t units = componentMask({ComponentType::Allegiance, ComponentType::Obstruction});
            // Starts at 1 because entry 0 is the hex the unit already stands in. For a route of
            // 12, 13 just the surroundings of 13 are searched.
            for (size_t i = 1; i < move.route->size(); ++i) {
                const staticmodel::Hex* hex = context.world->hexAt((*move.route)[i]);
                if (hex == nullptr)
                    continue;
                for (uint32_t other : entitiesAround(context, *hex, units)) {
                    // Entities with a parent are left out, so a unit's figures are not entered
                    // beside it.
                    if (sideOf(entities, other) != side && !hasParent(entities, other))
                        move.nearbyEnemies.insert(other);
                }
            }
        }
        return NodeResult::Succeeded;
    }
    return NodeResult::Failed;
}

// ---- DoorOpenClose ----

NodeResult DoorOpenCloseAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    auto& data = dataByType<DoorOpenCloseActionData>(tree, NodeType::DoorOpenClose);
    auto* links = entities.getComponent<components::ChildLinksComponent>(entity);
    // A door in motion is waited for before anything else is looked at. The tick that uses up the
    // time reports success, and a later one starts afresh.
    if (data.timeLeft > kEpsilon) {
        data.timeLeft -= dt;
        return data.timeLeft > kEpsilon ? NodeResult::Running : NodeResult::Succeeded;
    }
    if (m_open) {
        const auto* facing = entities.getComponent<components::FacingComponent>(entity);
        const int32_t hexIndex = context.positions.getHexIndex(entity);
        const staticmodel::Hex* hex = context.world != nullptr ? context.world->hexAt(hexIndex) : nullptr;
        if (facing == nullptr || hex == nullptr)
            return NodeResult::Succeeded;
        const int side = vdl::utils::facingFromVector(facing->direction);
        const staticmodel::Hex* next = hex->neighbour(side);
        // Opening needs room two hexes ahead in the facing direction. If that hex is off the map,
        // water, impassable or blocked, the door stays as it is, and the action still succeeds so
        // that the tree is not held up.
        const staticmodel::Hex* beyond = next != nullptr ? next->neighbour(side) : nullptr;
        if (beyond == nullptr || beyond->terrainType() == staticmodel::HexTerrainType::Water ||
            beyond->terrainType() == staticmodel::HexTerrainType::Impassable ||
            beyond->terrainType() == staticmodel::HexTerrainType::Blocked)
            return NodeResult::Succeeded;
    } else if (links != nullptr && !links->dropOff) {
        // The door is already closed, so no event is sent and no animation is waited for.
        return NodeResult::Succeeded;
    }

    if (links != nullptr) {
        // This flag doubles as the record of an open door: opening sets it, and closing tests it
        // above. It is set before the event goes out, so listeners see the new state.
        links->dropOff = m_open;
        context.events.fire(EventData::make(EventTypeId::DoorOpenClose, entity));
    }
    float seconds = 0.0f;
    if (entities.getComponent<components::ModelDrawComponent>(entity) != nullptr) {
        seconds = context.animations.doorAnimation(entity);
    } else if (links != nullptr) {
        // Without a model of its own, the unit takes the time of its first permanent figure that
        // has a door animation; later figures are not asked.
        for (const auto& link : links->links) {
            if (!link.permanent || link.entity == kNoEntity)
                continue;
            const float door = context.animations.doorAnimation(link.entity);
            if (door > kEpsilon) {
                seconds = door;
                break;
            }
        }
    }
    // A door animation of 1.5 seconds becomes 15, which the ticks above count down by dt.
    data.timeLeft = 10.0f * seconds;
    // Without a door animation there is nothing to wait for: the door has been told once and the
    // action ends, instead of starting again at every tick.
    return data.timeLeft > kEpsilon ? NodeResult::Running : NodeResult::Succeeded;
}

} // namespace behaviours
