/*
 * Lets units shoot in special ways: laying a turret on an ordered target, answering a mover with
 * overwatch fire, meeting a charge with a volley or a square, and flying an aircraft over its
 * target to drop bombs. The node methods are const, so progress between ticks lives in node data
 * kept on the unit's behaviour tree. Event handlers only check conditions and store a target
 * there; a later tick reads it, turns the unit or its turret and, once aligned, asks for the shot.
 * Turns, moves and shots are appended to context.requests rather than applied here, so a node
 * returns Running and measures the angle again on its next tick.
 */
#include "behaviours/FireSupportActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/SystemServices.h"
#include "behaviours/UnitFacts.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gamerules/BattleLogSink.h"
#include "gamerules/Die.h"
#include "gamerules/LineOfSight.h"
#include "combat/CombatContext.h"
#include "combat/LeadershipTests.h"
#include "combat/ModernCombat.h"
#include "staticmodel/MoraleModifierTable.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnRecords.h"
#include "staticmodel/Hex.h"
#include "staticmodel/MapGrid.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace behaviours {

using components::ComponentType;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

// Angles here are in radians, so this is about 0.06 of a degree. Aim counts as taken only below
// it.
constexpr float kAligned = 0.001f;
constexpr float kHalfPi = 1.5707964f;

// Drops the height, so distances and bearings in this code are measured on the map plane.
ax::Vec2 flat(const ax::Vec3& v)
{
    return {v.x, v.y};
}

// The turret request's direction: the world direction `d` seen from the unit's body, whose
// forward is +y.
TurretRequest turretRequest(uint32_t unit, int32_t turret, float rate, ax::Vec2 d, ax::Vec2 bodyFacing)
{
    // Subtracting the body's angle, less a quarter turn, makes straight ahead come out as +y. With
    // the body facing (1, 0) and the target also towards (1, 0), a is 0 - (0 - pi/2) = pi/2, which
    // gives (0, 1), dead ahead. A body facing (0, 1) leaves the direction unchanged.
    const float a = std::atan2(d.y, d.x) - (std::atan2(bodyFacing.y, bodyFacing.x) - kHalfPi);
    return {unit, turret, rate, std::cos(a), std::sin(a)};
}

// The first permanent part of the unit whose weapons hold `weapon`, and its place in the unit's
// child links; false when none carries it.
bool findTurret(const state::EntityManager& entities, uint32_t unit, const staticmodel::RangedWeaponSpec* weapon,
    uint32_t& turret, int32_t& index)
{
    // The outputs are written only on success, so the caller has to preset them to values that
    // mean no turret.
    const auto* links = entities.getComponent<components::ChildLinksComponent>(unit);
    if (links == nullptr || weapon == nullptr)
        return false;
    for (size_t i = 0; i < links->links.size(); ++i) {
        const auto& link = links->links[i];
        // Skipped links still count towards the index: if link 0 is not permanent and link 1
        // carries the weapon, the index is 1. It is a place in the whole list, not among the
        // permanent parts.
        if (!link.permanent || link.entity == kNoEntity)
            continue;
        const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(link.entity);
        // Weapons are matched by the address of their spec, so the order must point at the same
        // spec object as the turret's link; an equal copy would not match.
        if (weapons != nullptr && std::any_of(weapons->links.begin(), weapons->links.end(),
                                      [&](const components::RangedWeaponLink& w) { return w.weapon == weapon; })) {
            turret = link.entity;
            index = static_cast<int32_t>(i);
            return true;
        }
    }
    return false;
}

} // namespace

// ---- AimTurret ----

NodeResult AimTurretAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    // Runs in two stages. The first tick for an order copies its target into the node data and
    // looks up the turret. That tick and the later ones then work out the target point afresh and
    // ask for a turn until the turret is aligned. Success leaves the order in place for whatever
    // follows, while failure removes it.
    auto& entities = context.entities;
    if (entities.getComponent<components::PositionComponent>(entity) == nullptr ||
        entities.getComponent<components::ChildLinksComponent>(entity) == nullptr) {
        logger_log(LOGGER_WARNING, "AimTurretAction: %u lacks necessary components", entity);
        return NodeResult::Failed;
    }
    auto& data = dataByType<AimTurretActionData>(tree, NodeType::AimTurret);
    // The flag keeps the order from being read again on later ticks, so AttackOrdered is fired
    // once per aiming. Both exits that end the aiming clear it, which lets the next order be
    // picked up.
    if (!data.initialised) {
        const orders::Order* order = tree.currentOrder.get();
        const staticmodel::RangedWeaponSpec* weapon = nullptr;
        if (order == nullptr) {
            logger_log(LOGGER_WARNING, "AimTurretAction: %u lacks an order", entity);
        } else if (order->getType() == orders::OrderType::RangedAttack) {
            const auto& attack = static_cast<const orders::RangedAttackOrder&>(*order);
            data.target = static_cast<int32_t>(attack.getTarget());
            // Exactly one of target and targetHex is meant to be set. The value -1 in target is
            // what sends the code below to the hex instead.
            data.targetHex = -1;
            data.initialised = true;
            weapon = attack.getWeapon();
        } else if (order->getType() == orders::OrderType::AttackHex) {
            const auto& attack = static_cast<const orders::AttackHexOrder&>(*order);
            data.target = -1;
            data.targetHex = attack.getHex();
            data.initialised = true;
            weapon = attack.getWeapon();
        }
        if (data.initialised) {
            // For an attack on a hex the target is -1, which reaches listeners as the unsigned
            // value 4294967295.
            context.events.fire(EventData::make(
                EventTypeId::AttackOrdered, entity, static_cast<uint32_t>(data.target), int32_t{-1}));
            uint32_t turret = kNoEntity;
            int32_t index = -1;
            // A failed search leaves the presets in place. They are stored all the same, and the
            // check further down then ends the attack.
            if (!findTurret(entities, entity, weapon, turret, index))
                logger_log(LOGGER_WARNING, "AimTurretAction: %u lacks a turret with the required weapon", entity);
            data.turretEntity = static_cast<int32_t>(turret);
            data.turretIndex = index;
        }
    }

    bool havePoint = false;
    ax::Vec2 point;
    // The point is looked up on every tick, so the aim follows a target entity that moves while
    // the turret is still turning.
    if (data.target == -1) {
        if (data.targetHex < 0) {
            logger_log(LOGGER_WARNING, "AimTurretAction: Have neither a target entity nor a target hex.");
        } else if (const staticmodel::Hex* hex = context.world != nullptr ? context.world->hexAt(data.targetHex) : nullptr) {
            point = hex->centre();
            havePoint = true;
        }
    } else if (const auto* target = entities.getComponent<components::PositionComponent>(static_cast<uint32_t>(data.target))) {
        point = flat(target->position);
        havePoint = true;
    } else {
        logger_log(LOGGER_WARNING, "AimTurretAction: No target position component.");
    }
    // Without a turret that can be turned the aim cannot be taken: the attack is dropped rather
    // than fired from a turret that is not there.
    const auto turret = static_cast<uint32_t>(data.turretEntity);
    const auto* turretPosition = entities.getComponent<components::PositionComponent>(turret);
    const auto* turretFacing = entities.getComponent<components::FacingComponent>(turret);
    if (!havePoint || data.turretEntity == -1 || turretPosition == nullptr || turretFacing == nullptr) {
        data.initialised = false;
        tree.currentOrder.reset();
        return NodeResult::Failed;
    }
    // The bearing is taken from the turret's own position, which need not be the centre of the
    // unit, and is compared with the turret's own facing.
    const ax::Vec2 d = (point - flat(turretPosition->position)).getNormalized();
    if (angleBetween(d, turretFacing->direction) < kAligned) {
        data.initialised = false;
        return NodeResult::Succeeded;
    }
    // A full queue is no failure: nothing is asked for on this tick, and Running brings another
    // attempt later.
    if (context.requests.turretRequests.full())
        return NodeResult::Running;
    // The request needs a direction relative to the body. Without a facing component the body is
    // taken to face +y, which makes the relative direction equal to the world direction.
    const auto* body = entities.getComponent<components::FacingComponent>(entity);
    context.requests.turretRequests.append(
        turretRequest(entity, data.turretIndex, 1.0f, d, body != nullptr ? body->direction : ax::Vec2{0.0f, 1.0f}));
    return NodeResult::Running;
}

// ---- OverwatchFire ----

void OverwatchFireAction::addEventTypes(EventTypeSet& types) const
{
    // These are the same three events that the switch in onEvent handles, so a case added there
    // needs its type set here too.
    types.set(static_cast<size_t>(EventTypeId::CheckOverwatch));
    types.set(static_cast<size_t>(EventTypeId::Hit));
    types.set(static_cast<size_t>(EventTypeId::Miss));
}

// Sorts events by the part this unit plays in them. As the watcher it may open fire on a mover; as
// the shooter of a hit or miss it may prepare a further shot. Nothing is fired here: both paths
// end in chooseWeapon, which only stores a choice for tick.
void OverwatchFireAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext& context, uint32_t entity) const
{
    if (m_services.mod.getEra() != staticmodel::Era::Modern)
        return;
    switch (event.id()) {
    case EventTypeId::CheckOverwatch:
        // mover watcher
        if (event.unsignedAt(1) == entity)
            checkOverwatch(tree, context, entity, event.unsignedAt(0));
        return;
    case EventTypeId::Hit:
        // shooterID victimID weaponSpec type flankAttack indirectFire x y z primaryHitEvent deltaStrength
        if (event.unsignedAt(0) == entity && event.unsignedAt(9) == 1)
            reengage(tree, context, entity, event.unsignedAt(1));
        return;
    case EventTypeId::Miss:
        // entityThatMissed target indirectFire weaponSpec
        if (event.unsignedAt(0) == entity)
            reengage(tree, context, entity, event.unsignedAt(1));
        return;
    default:
        return;
    }
}

// Works from cheap tests to costly ones: both units on a hex, a weapon at hand, a clear sight
// line, and odds good enough. Only when they all hold is a weapon chosen, and then from group 0.
void OverwatchFireAction::checkOverwatch(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, uint32_t mover) const
{
    if (context.world == nullptr)
        return;
    int32_t ownLevel = 0;
    int32_t moverLevel = 0;
    const staticmodel::Hex* own = context.positions.getHexAndHeight(entity, ownLevel);
    const staticmodel::Hex* moverHex = context.positions.getHexAndHeight(mover, moverLevel);
    if (own == nullptr || moverHex == nullptr)
        return;
    // The weapons are the cheap test; the sight line is traced only for a unit that could fire.
    std::vector<logic::WeaponHolder> groups;
    context.combat.getRangedWeaponHolders(entity, groups);
    if (groups.empty())
        return;
    bool seen = false;
    {
        // The rule object lives only inside these braces, so it is destroyed before the odds are
        // worked out below.
        gamerules::ScopedLineOfSightRule rule(
            m_services.mod, *context.world, context.entities, context.positions, gamerules::LowSightBlocks::Counted, gamerules::Smoke::Ignored);
        seen = gamerules::LineOfSightRule::traceBetweenHexes(
            *context.world, own->index(), ownLevel, moverHex->index(), moverLevel, *rule);
    }
    if (!seen)
        return;
    combat::CombatContext rules{m_services.mod, context.entities, context.positions, context.combat, context.world};
    rules.entityInfo = &context.entityInfo;
    // The odds are worked out for the first weapon holder alone, although chooseWeapon may go on
    // to pick a weapon from another holder. Evaluation mode is used because this is a forecast,
    // not the attack itself.
    const combat::ModernCombat odds(entity, groups.front().first, mover, 0, rules, nullptr, groups.front().second,
        combat::ModernCombat::Mode::Evaluation);
    // Below the mod's threshold of hurting the mover, a watching unit holds its fire.
    if (1.0f - odds.chance >= m_services.mod.getOverwatchProbabilityThreshold())
        chooseWeapon(tree, context, entity, mover, 0);
}

// Prepares another shot after this unit's own hit or miss, so overwatch can go on for as long as
// unfired weapons and the conditions below allow.
void OverwatchFireAction::reengage(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, uint32_t target) const
{
    auto& entities = context.entities;
    // The target must belong to the side whose phase it is and the shooter must not. This keeps
    // shots made in the unit's own phase from setting off overwatch.
    if (!context.entityInfo.isPhasingSide(target) || context.entityInfo.isPhasingSide(entity))
        return;
    const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(target);
    if (hitPoints == nullptr || entities.getComponent<components::SpaceDefenceComponent>(target) == nullptr ||
        hitPoints->c == 0)
        return;
    int32_t group = 0;
    // With fewer than two groups, group 0 is used. Otherwise the unit stays with the group of the
    // last recorded ranged attack, so that it finishes one group rather than starting another.
    if (context.combat.getWeaponGroupCount(entity) >= 2) {
        group = context.records.lastRangedAttack.weaponGroup;
        std::vector<logic::WeaponRef> weapons;
        context.combat.getWeaponsInGroup(entity, weapons, group);
        // all_of is true for an empty list, so a group without weapons ends the matter here as
        // well.
        if (std::all_of(weapons.begin(), weapons.end(), [](const logic::WeaponRef& w) { return w.hasFired(); }))
            return;
    }
    // The tick aims at the centre of the target's hex, so a target without a valid hex index could
    // not be engaged.
    if (context.positions.getHexIndex(target) < 0 || context.positions.getHexIndex(entity) < 0)
        return;
    chooseWeapon(tree, context, entity, target, group);
}

// Stores the first usable weapon, in the order of the holders and their links, together with the
// target for tick to act on. When nothing qualifies the node data is left as it was, so no shot is
// prepared by this call.
void OverwatchFireAction::chooseWeapon(components::BehaviourTreeComponent& tree, BehaviourContext& context,
    uint32_t entity, uint32_t target, int32_t group) const
{
    auto& entities = context.entities;
    if (entities.getComponent<components::PositionComponent>(entity) == nullptr ||
        entities.getComponent<components::FacingComponent>(entity) == nullptr)
        return;
    const auto* inventory = entities.getComponent<components::InventoryComponent>(entity);
    std::vector<logic::WeaponHolder> groups;
    context.combat.getRangedWeaponHolders(entity, groups);
    for (const auto& [firer, weapons] : groups) {
        for (size_t i = 0; i < weapons->links.size(); ++i) {
            const auto& link = weapons->links[i];
            if (link.fired || link.g != group || link.weapon == nullptr)
                continue;
            // Stock matters only for a weapon that has an ammunition limit and may not fire
            // without it. Other weapons skip this check, even when the unit has no inventory.
            if (link.weapon->maxAmmoLevel > 0 && link.weapon->noFireWithoutAmmo) {
                if (inventory == nullptr)
                    continue;
                // Weapons can draw on a common stock: a set sharedAmmo is the key looked up in the
                // inventory, otherwise the weapon's own name is. A missing entry counts as empty.
                const std::string& ammo = link.weapon->sharedAmmo.empty() ? link.weapon->name : link.weapon->sharedAmmo;
                const auto held = inventory->a.find(ammo);
                if (held == inventory->a.end() || held->second <= 0)
                    continue;
            }
            auto& data = dataByType<OverwatchFireActionData>(tree, NodeType::OverwatchFire);
            data.target = static_cast<int32_t>(target);
            // The hex is fixed at this moment. If the target moves on before the shot, the unit
            // still turns towards this hex, while the shot request names the target itself.
            data.targetHex = context.positions.getHexIndex(target);
            data.firer = static_cast<int32_t>(firer);
            data.weaponIndex = static_cast<int32_t>(i);
            data.flag = false;
            return;
        }
    }
}

// Has three states. Without a target or countdown it fails at once; with a target and no countdown
// it turns and then asks for the shot; with a countdown it waits. A target stored during the wait
// is kept and taken up once the countdown has ended.
NodeResult OverwatchFireAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    auto* data = findDataByType<OverwatchFireActionData>(tree, NodeType::OverwatchFire);
    if (data == nullptr)
        return NodeResult::Failed;
    // Leaves the countdown alone, so it can be called straight after a shot without cutting the
    // wait short.
    auto forget = [&] {
        data->target = -1;
        data->targetHex = -1;
        data->firer = -1;
        data->weaponIndex = 0;
        data->flag = false;
    };
    if (data->target == -1 && data->countdown <= 0)
        return NodeResult::Failed;
    if (data->target != -1 && data->countdown <= 0) {
        const auto* position = entities.getComponent<components::PositionComponent>(entity);
        const auto* facing = entities.getComponent<components::FacingComponent>(entity);
        const staticmodel::Hex* hex = context.world != nullptr ? context.world->hexAt(data->targetHex) : nullptr;
        if (position == nullptr || facing == nullptr || hex == nullptr) {
            // Dropping the target keeps the node from trying the same impossible shot on each
            // following tick.
            data->target = -1;
            data->countdown = -1;
            return NodeResult::Failed;
        }
        const ax::Vec2 point = hex->centre();
        const auto firer = static_cast<uint32_t>(data->firer);
        // When the unit carries the weapon itself, its whole body has to turn. When a part carries
        // it, only the turret turns, and its direction is given relative to the body.
        if (firer == entity) {
            const ax::Vec2 d = (point - flat(position->position)).getNormalized();
            if (angleBetween(d, facing->direction) >= kAligned) {
                context.requests.facingRequests.append({entity, d.x, d.y, 48.0f});
                return NodeResult::Running;
            }
        } else {
            const auto* firerPosition = entities.getComponent<components::PositionComponent>(firer);
            const auto* firerFacing = entities.getComponent<components::FacingComponent>(firer);
            // A firing part without a position or facing cannot be aimed, so the code goes
            // straight on to the shot.
            if (firerPosition != nullptr && firerFacing != nullptr) {
                const ax::Vec2 d = (point - flat(firerPosition->position)).getNormalized();
                if (angleBetween(d, firerFacing->direction) >= kAligned) {
                    context.requests.turretRequests.append(turretRequest(entity, 0, 48.0f, d, facing->direction));
                    return NodeResult::Running;
                }
            }
        }
        const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(firer);
        int32_t index = -1;
        if (weapons != nullptr) {
            // The test runs before the decrement, so the unsigned counter reaches 0 without
            // wrapping. Three links are tried as 2, 1, 0, and an empty list is not entered at all.
            for (size_t i = weapons->links.size(); i-- > 0;) {
                if (!weapons->links[i].fired) {
                    index = static_cast<int32_t>(i);
                    break;
                }
            }
        }
        if (index < 0) {
            data->countdown = -1;
            forget();
            return NodeResult::Failed;
        }
        // The -1 stands where an attack on a hex would put its hex index; this shot is aimed at an
        // entity.
        context.requests.shotRequests.append({entity, firer, static_cast<uint32_t>(index),
            static_cast<uint32_t>(data->target), -1, weapons->links[static_cast<size_t>(index)].weapon, 0, 1});
        // The wait starts with the shot. The next tick takes 2 to 1 and returns Running, and the
        // one after finds 1, sets -1 and returns Succeeded.
        data->countdown = 2;
        m_services.battleLog.markOverwatchAttack();
        forget();
        return NodeResult::Running;
    }
    const int32_t was = data->countdown;
    // Goes from 1 directly to -1, so the idle state after a shot is the same one the failure paths
    // set.
    data->countdown = was == 1 ? -1 : was - 1;
    return was == 1 ? NodeResult::Succeeded : NodeResult::Running;
}

// ---- ImpactSupportShooting ----

void ImpactSupportShootingAction::addEventTypes(EventTypeSet& types) const
{
    types.set(static_cast<size_t>(EventTypeId::CollisionWarning));
}

// Decides how a unit about to be hit by a charge will answer, and stores the charger, the hex and
// the kind of answer for tick. Only the standing unit of the pair reacts, and only if its first
// weapon is unfired.
void ImpactSupportShootingAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext& context, uint32_t entity) const
{
    // movingID staticID
    if (event.id() != EventTypeId::CollisionWarning || event.unsignedAt(1) != entity)
        return;
    auto& entities = context.entities;
    const uint32_t charger = event.unsignedAt(0);
    const auto* chargerTree = entities.getComponent<components::BehaviourTreeComponent>(charger);
    const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(entity);
    if (chargerTree == nullptr || weapons == nullptr || weapons->links.empty() || weapons->links.front().fired)
        return;
    const orders::Order* order = chargerTree->currentOrder.get();
    // A collision warning alone is not enough: the mover must hold a charge order aimed at this
    // very unit, not merely pass close by. The order type is tested first because the cast is
    // valid only for a charge.
    if (order == nullptr || order->getType() != orders::OrderType::Charge ||
        static_cast<const orders::ChargeOrder&>(*order).getTarget() != entity)
        return;
    const int32_t chargeHex = static_cast<const orders::ChargeOrder&>(*order).getDestination();
    // Any non-zero evasion result means no answer is prepared here.
    if (evasionOf(m_services.mod, context, entity, charger, nullptr) != 0)
        return;
    using components::NapoleonicFormation;
    const auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(entity);
    const auto* chargerDefence = entities.getComponent<components::NapoleonicDefenceComponent>(charger);
    const bool inSquare = defence != nullptr && defence->f == NapoleonicFormation::Square;
    const bool cavalry = chargerDefence != nullptr && chargerDefence->f == NapoleonicFormation::Cavalry;
    const int32_t square = static_cast<int32_t>(NapoleonicFormation::Square);
    // The blueprint is looked up only once such a form is known to exist, and it must also be
    // allowed in the hex where the unit now stands.
    const bool canSquare = context.entityInfo.hasMorphFormWithFormation(entity, square) &&
        context.moves.canEnterHex(context.entityInfo.findMorphFormBlueprint(entity, square),
            context.positions.getHexIndex(entity));
    auto& data = dataByType<ImpactSupportShootingActionData>(tree, NodeType::ImpactSupportShooting);
    // Forming square comes before shooting, but only against cavalry and only if the unit is not
    // in square already. A unit in square falls through and may shoot.
    if (!inSquare && cavalry && canSquare) {
        data.charger = static_cast<int32_t>(charger);
        data.chargeHex = chargeHex;
        data.formSquare = true;
        return;
    }
    // A unit without this defence component may shoot too; only one that is explicitly Unformed is
    // left without an answer.
    if (defence == nullptr || defence->f != NapoleonicFormation::Unformed) {
        data.charger = static_cast<int32_t>(charger);
        data.chargeHex = chargeHex;
        data.formSquare = false;
    }
}

// Follows a stored charge through to its end: turn towards the charge hex, wait until the charger
// is close, take one leadership test, then form square or start the firing delay. The shot itself
// comes from the delay block at the top on a later tick.
NodeResult ImpactSupportShootingAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    auto* data = findDataByType<ImpactSupportShootingActionData>(tree, NodeType::ImpactSupportShooting);
    if (data == nullptr)
        return NodeResult::Failed;
    const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(entity);
    // A delay of zero or more means the volley has begun. With a delay of 0.25 and ticks of 0.1 it
    // runs 0.15, 0.05, -0.05, so the shot goes out on the third tick. The node returns Failed
    // throughout this stage, also on the tick of the shot.
    if (data->delay >= 0.0f) {
        data->delay -= dt;
        if (data->delay >= 0.0f)
            return NodeResult::Failed;
        if (weapons != nullptr && !weapons->links.empty())
            context.requests.shotRequests.append({entity, entity, 0, static_cast<uint32_t>(data->charger), -1,
                weapons->links.front().weapon, 0, 0});
        // The negative delay closes this block again, and clearing the charger makes the node idle
        // until another charge is stored.
        data->delay = -1.0f;
        data->charger = -1;
        data->chargeHex = -1;
        return NodeResult::Failed;
    }
    const auto charger = static_cast<uint32_t>(data->charger);
    // This is also the idle exit: with no charger the hex stays null and the check below returns
    // Failed.
    const staticmodel::Hex* chargeHex =
        data->charger != -1 && context.world != nullptr ? context.world->hexAt(data->chargeHex) : nullptr;
    const auto* position = entities.getComponent<components::PositionComponent>(entity);
    const auto* chargerPosition = entities.getComponent<components::PositionComponent>(charger);
    const auto* facing = entities.getComponent<components::FacingComponent>(entity);
    const auto* chargerMove = entities.getComponent<components::MoveComponent>(charger);
    if (chargeHex == nullptr || position == nullptr || chargerPosition == nullptr || facing == nullptr ||
        chargerMove == nullptr || weapons == nullptr)
        return NodeResult::Failed;

    const ax::Vec2 d = (chargeHex->centre() - flat(position->position)).getNormalized();
    // A unit that is going to form square does not turn first, so only the shooting answer waits
    // for alignment.
    if (angleBetween(d, facing->direction) >= 0.01f && !data->formSquare) {
        // A charger with a top speed above 0.62 makes the unit ask for a turn at eight times the
        // rate, as there is less time left to face it.
        context.requests.facingRequests.append({entity, d.x, d.y, chargerMove->maxSpeed > 0.62f ? 16.0f : 2.0f});
        return NodeResult::Running;
    }
    // The faster the charger, the further out the volley goes.
    const float speed = chargerMove->maxSpeed;
    // A top speed of 0.6 gives 1.2, and exactly 0.708 gives 1.4, since the limits are exclusive.
    // The distance below is from the charger to the centre of the charge hex, not to the defending
    // unit.
    const float trigger = speed < 0.354f ? 0.8f : speed < 0.531f ? 1.0f : speed < 0.708f ? 1.2f : 1.4f;
    if (flat(chargerPosition->position).distance(chargeHex->centre()) < trigger) {
        const auto* chargerTree = entities.getComponent<components::BehaviourTreeComponent>(charger);
        // The charger's route is read from its own PathMove data; when it has none there, a length
        // of 2 is used for the test.
        const auto* chargerMoveData =
            chargerTree != nullptr ? findDataByType<PathMoveActionData>(*chargerTree, NodeType::PathMove) : nullptr;
        const int32_t routeLength = chargerMoveData != nullptr && chargerMoveData->route
            ? static_cast<int32_t>(chargerMoveData->route->size())
            : 2;
        combat::CombatContext rules{m_services.mod, entities, context.positions, context.combat, context.world};
        rules.entityInfo = &context.entityInfo;
        rules.morale = &m_services.morale;
        const combat::ResolutionServices services{context.events, m_services.die, &m_services.players, &m_services.battleLog};
        // The test is taken once per stored charge. Failing it or forming square clears the
        // charger, and passing it to shoot starts the delay, so no later tick comes back here for
        // the same charge.
        const bool passed = combat::leadershipTestWhenCharged(m_services.morale,
            entity, charger, routeLength, data->formSquare, rules, services);
        const bool formSquare = data->formSquare;
        if (!passed) {
            data->charger = -1;
            data->chargeHex = -1;
        } else if (formSquare) {
            data->charger = -1;
            data->chargeHex = -1;
            // The change of formation is started within this tick through a temporary node, rather
            // than by waiting for the tree to reach one of its own.
            MorphAction(0, m_services, MorphAction::kSquare).tick(tree, context, entity, dt);
            return NodeResult::Succeeded;
        } else {
            float release = 0.0f;
            context.animations.firingAnimation(entity, AnimationTimes::Action::Shoot, release);
            // A release of 4 gives a delay of 0.5. Even a delay of 0 counts as started, and the
            // shot then follows on the next tick with a positive dt.
            data->delay = release * 0.125f;
            const auto* weapon = weapons->links.empty() ? nullptr : weapons->links.front().weapon;
            context.events.fire(EventData::make(EventTypeId::PreFire, entity, charger,
                weapon != nullptr ? weapon->name : std::string(), int32_t{0}, int32_t{8}));
        }
    }
    // The unit keeps turning towards the charge hex while it waits, and also on the tick where the
    // test is passed or failed.
    if (!data->formSquare)
        context.requests.facingRequests.append({entity, d.x, d.y, 1.0f});
    return NodeResult::Running;
}

// ---- BombingRun ----

NodeResult BombingRunAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    // Flies one attack from order to departure. While not released it steers at the target, and if
    // it passes without dropping it flies out, turns and comes in again. After release it waits
    // until the aircraft has left the map and its bombs have landed, then reports the run as
    // completed.
    auto& entities = context.entities;
    auto& data = dataByType<BombingRunActionData>(tree, NodeType::BombingRun);
    const orders::Order* order = tree.currentOrder.get();
    const auto* position = entities.getComponent<components::PositionComponent>(entity);
    const auto* move = entities.getComponent<components::MoveComponent>(entity);
    if (position == nullptr || move == nullptr || context.world == nullptr)
        return NodeResult::Failed;
    const ax::Vec3 at = position->position;
    const staticmodel::World& world = *context.world;
    // Gives -1 when the aircraft is over no hex, which is normal while it flies beyond the map's
    // edge.
    auto hexIndexUnder = [&] {
        const staticmodel::Hex* hex = world.hexAtPoint(flat(at));
        return hex != nullptr ? hex->index() : int32_t{-1};
    };

    // The target is taken from the order only while none is stored, so the later ticks of a run
    // work from the node data.
    if (data.target == -1 && data.targetHex == nullptr && !data.released) {
        if (order == nullptr) {
            logger_log(LOGGER_WARNING, "BombingRunAction: Entity %u lacks an order", entity);
        } else if (order->getType() == orders::OrderType::RangedAttack) {
            data.target = static_cast<int32_t>(static_cast<const orders::RangedAttackOrder&>(*order).getTarget());
        } else if (order->getType() == orders::OrderType::AttackHex) {
            data.targetHex = world.hexAt(static_cast<const orders::AttackHexOrder&>(*order).getHex());
        } else {
            logger_log(LOGGER_WARNING, "BombingRunAction: Entity %u had the wrong kind of order", entity);
        }
        if (data.target != -1 || data.targetHex != nullptr) {
            // Starting from the hex below keeps the check at the end from reporting a hex change
            // on the first tick of the run.
            data.lastHex = hexIndexUnder();
            data.released = false;
        }
    }

    const ax::Vec2 lower = world.grid().minCorner();
    const ax::Vec2 upper = world.grid().maxCorner();
    // Not the map's centre: the point the aircraft turns back towards, as the rules have it.
    const ax::Vec2 home = lower * 0.5f + upper;
    const ax::Vec2 velocity = flat(move->velocity);
    NodeResult result = NodeResult::Failed;
    if (data.released) {
        // The margin around the map grows with height: at a height of 3 it is 5, so a map from 0
        // to 40 counts as 0 - 5 to 40 + 5.
        const float margin = at.z + 2.0f;
        const bool overMap = at.x >= lower.x - margin && at.x <= upper.x + margin && at.y >= lower.y - margin &&
            at.y <= upper.y + margin;
        // Up to a quarter turn off the home direction still counts as heading home. The run can
        // end only when the aircraft is both outside the margin and flying away.
        const bool headingHome = angleBetween(home - flat(at), velocity) <= kHalfPi;
        if (overMap || headingHome) {
            result = NodeResult::Running;
        } else {
            bool bombsInFlight = false;
            // Completion waits for this aircraft's own projectiles, so the event is not fired
            // while one of its bombs could still strike.
            for (uint32_t projectile : entities.holdersInIdOrder(ComponentType::Projectile)) {
                if (entities.getComponent<components::ProjectileComponent>(projectile)->attacker == entity) {
                    bombsInFlight = true;
                    break;
                }
            }
            if (bombsInFlight) {
                result = NodeResult::Running;
            } else {
                context.events.fire(EventData::make(EventTypeId::BombingRunCompleted, entity));
                // Resetting all the data clears released and the old target, so the next order
                // starts a fresh run.
                data = BombingRunActionData();
                result = NodeResult::Succeeded;
            }
        }
    } else if (data.target != -1 || data.targetHex != nullptr) {
        result = NodeResult::Running;
        ax::Vec2 point;
        if (const auto* target = entities.getComponent<components::PositionComponent>(static_cast<uint32_t>(data.target)))
            point = flat(target->position);
        else if (data.targetHex != nullptr)
            point = data.targetHex->centre();
        const float distance = flat(at).distance(point);
        const float off = angleBetween((point - flat(at)).getNormalized(), velocity.getNormalized());
        const float speed = move->velocity.length();
        const float gravity = m_services.mod.getGravityInMapUnits();
        // How far a bomb travels forward while it falls from this height.
        const float fall = gravity > 0.0f ? std::sqrt(2.0f * at.z / gravity) * speed : 0.0f;
        // The flight must point within about 10 degrees of the target. With a fall of 6 and a
        // speed of 3, the release window is 3.75 to 7.5 from the target. Its depth is 1.25 times
        // the speed, so ticks shorter than 1.25 time units cannot step over it in level flight
        // straight at the target.
        if (off < 0.1745f && fall - 0.75f * speed < distance && distance < fall + 0.5f * speed) {
            if (order == nullptr) {
                logger_log(LOGGER_WARNING, "BombingRunAction: Entity %u lacks an order", entity);
                return NodeResult::Failed;
            }
            if (order->getType() == orders::OrderType::RangedAttack) {
                const auto& attack = static_cast<const orders::RangedAttackOrder&>(*order);
                context.requests.shotRequests.append({entity, entity, 0, attack.getTarget(), -1, attack.getWeapon(), 0, 0});
            } else if (order->getType() == orders::OrderType::AttackHex) {
                const auto& attack = static_cast<const orders::AttackHexOrder&>(*order);
                // An attack on a hex names no target entity and passes the hex instead; the
                // request above does the reverse.
                context.requests.shotRequests.append({entity, entity, 0, kNoEntity, attack.getHex(), attack.getWeapon(), 0, 0});
            } else {
                logger_log(LOGGER_WARNING, "BombingRunAction: Entity %u has the wrong kind of order", entity);
                return NodeResult::Failed;
            }
            // The order is used up at release. The released flag then carries the run on without
            // it and rules out a second drop.
            tree.currentOrder.reset();
            data.released = true;
        } else {
            // How far out it flies before it comes back: the ground its model covers while it
            // turns through its standing frames, 14 without them.
            const int32_t frames = context.animations.standingFrames(entity);
            // A top speed of 0.9 with 60 frames gives 0.9 * 60 * 10 / 30 = 18.
            const float outRun =
                frames > 0 ? move->maxSpeed * static_cast<float>(frames) * 10.0f / 30.0f : 14.0f;
            if (data.turning) {
                // With a fall of 6 and an outRun of 14 the aircraft turns back beyond about 6 +
                // 4.46 + 0.5 = 10.96, which leaves room to line up again before the release
                // window.
                if (distance > fall + outRun / 3.1415927f + 0.5f) {
                    data.turning = false;
                    // The distance can keep growing while the aircraft comes round. This flag
                    // stops that from being taken for another missed pass, and it is cleared once
                    // the distance shrinks.
                    data.receding = true;
                }
            } else if (distance <= data.previousDistance) {
                data.receding = false;
                data.recedingCount = 0;
            } else if (!data.receding) {
                // The count is compared before it is raised, so the third growing distance in a
                // row starts the turn. One or two growing ticks, as may happen while it lines up,
                // are ignored.
                if (data.recedingCount++ >= 2) {
                    data.turning = true;
                    // The way out is fixed once here and kept until the turn ends, rather than
                    // worked out again from each new position.
                    data.turnDirection = (home - flat(at)).getNormalized();
                }
            }
            // Stored only after the comparison above, which needs the distance from the tick
            // before.
            data.previousDistance = distance;
            const ax::Vec2 heading = data.turning ? data.turnDirection : (point - flat(at)).getNormalized();
            context.requests.facingRequests.append({entity, heading.x, heading.y, 1.0f});
            context.requests.moveRequests.append({entity, 3.4028235e38f, 1.0f, 0, 0.0f, 0.0f});
        }
    }

    // Runs after release as well, so listeners also hear of the hexes crossed on the way out;
    // leaving the map is reported with -1 as the new hex.
    const int32_t hexNow = hexIndexUnder();
    if (hexNow != data.lastHex) {
        context.events.fire(EventData::make(EventTypeId::ChangeHexes, entity, data.lastHex, hexNow));
        data.lastHex = hexNow;
    }
    return result;
}

} // namespace behaviours
