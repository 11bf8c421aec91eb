/*
 * Ties a leader to a unit and unties them again, each within a single tick. The tie is kept in
 * three places that must agree: the leader's parent link, the leader field of the unit's child
 * links, and one of the unit's non-permanent slots. Joining takes the pair from a Join order or
 * picks a unit for a computer player, while leaving finds the pair through the links themselves.
 * In both directions the unit changes form before its child links are edited, and the event fires
 * once the links are written.
 */
#include "behaviours/JoinActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "behaviours/UnitFacts.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "core/PlayerRoster.h"
#include "logic/PositionInfo.h"
#include "orders/JoinOrder.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "utils/Log.h"

#include <memory>
#include <string>

namespace behaviours {

using components::ComponentType;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

// The form is read from the end of the blueprint's name: "line-leader" has 11 characters, so the
// comparison starts at 4 and matches. The size test must come first, because for a shorter name
// the subtraction would wrap round and compare would throw. A unit without a blueprint gives an
// empty name and counts as having no leader form.
bool hasLeaderForm(const state::EntityManager& entities, uint32_t unit)
{
    const components::Blueprint* blueprint = entities.getBlueprint(unit);
    const std::string name = blueprint != nullptr ? blueprint->name() : std::string();
    return name.size() >= 7 && name.compare(name.size() - 7, 7, "-leader") == 0;
}

// The unit takes the form the morph mode chooses, as a change that lasts (not a formation taken
// for a move).
void morphUnit(const NodeServices& services, BehaviourContext& context, uint32_t unit, int32_t mode, float dt)
{
    // The change runs on the unit's own tree, not on the one being ticked, which may be the
    // leader's. A unit without a tree keeps its form.
    if (auto* tree = context.entities.getComponent<components::BehaviourTreeComponent>(unit))
        MorphAction(0, services, mode).morph(*tree, context, unit, nullptr, dt);
}

} // namespace

uint32_t JoinAction::unitToJoin(BehaviourContext& context, uint32_t leader) const
{
    auto& entities = context.entities;
    const uint32_t side = sideOf(entities, leader);
    if (side == kNoEntity || !m_services.players.isAI(side))
        return kNoEntity;
    const int32_t hex = context.positions.getHexIndex(leader);
    if (hex < 0)
        return kNoEntity;
    std::vector<uint32_t> present;
    context.positions.findEntitiesInHex(hex,
        componentMask({ComponentType::Allegiance, ComponentType::BehaviourTree, ComponentType::NapoleonicDefence,
            ComponentType::MoralePoints}),
        present);
    // The first unit found is kept unless it is artillery, in which case the next candidate
    // replaces it, whatever its type. Battery, battery, infantry therefore ends with the infantry,
    // and two batteries alone end with the second.
    uint32_t chosen = kNoEntity;
    for (uint32_t unit : present) {
        if (unit == leader || sideOf(entities, unit) != side)
            continue;
        if (chosen == kNoEntity) {
            chosen = unit;
            continue;
        }
        // A gun battery is only taken when nothing else stands there.
        const auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(chosen);
        if (defence->tt == components::NapoleonicTroopType::Artillery)
            chosen = unit;
    }
    return chosen;
}

NodeResult JoinAction::tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
    float dt) const
{
    auto& entities = context.entities;
    uint32_t leader = kNoEntity;
    uint32_t unit = kNoEntity;
    if (tree.currentOrder) {
        // Any other order pending ends the node here, so a computer player's leader picks a unit
        // for itself only when it has no order at all.
        if (tree.currentOrder->getType() != orders::OrderType::Join)
            return NodeResult::Succeeded;
        const auto& join = static_cast<const orders::JoinOrder&>(*tree.currentOrder);
        leader = join.getEntity();
        unit = join.getTargetEntity();
    } else {
        leader = entity;
        unit = unitToJoin(context, entity);
    }
    if (leader == kNoEntity || unit == kNoEntity || !entities.exists(leader) || !entities.exists(unit))
        return NodeResult::Succeeded;

    if (entities.getComponent<components::ParentLinkComponent>(leader) == nullptr)
        entities.addComponent(std::make_unique<components::ParentLinkComponent>(), leader);
    entities.getComponent<components::ParentLinkComponent>(leader)->parent = unit;
    // A unit already in its leader form is not morphed again.
    if (!hasLeaderForm(entities, unit))
        morphUnit(m_services, context, unit, MorphAction::kWithLeader, dt);
    // The morph may have replaced the unit's child links.
    auto* links = entities.getComponent<components::ChildLinksComponent>(unit);
    if (links == nullptr)
        return NodeResult::Succeeded;
    links->leader = leader;
    bool seated = false;
    // The leader takes the first free slot that is not permanent. When there is none the join
    // still stands, through the parent link and the leader field.
    for (auto& slot : links->links) {
        if (!slot.permanent && slot.entity == kNoEntity) {
            slot.entity = leader;
            seated = true;
            break;
        }
    }
    if (!seated)
        logger_log(LOGGER_WARNING, "JoinAction: unit %u has no free place for leader %u", unit, leader);
    context.events.fire(EventData::make(EventTypeId::Join, leader, unit));
    if (tree.currentOrder && tree.currentOrder->getType() == orders::OrderType::Join)
        tree.currentOrder.reset();
    return NodeResult::Succeeded;
}

NodeResult UnjoinAction::tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
    float dt) const
{
    auto& entities = context.entities;
    uint32_t leader = kNoEntity;
    uint32_t unit = kNoEntity;
    // The node works from either end: a leader finds its unit through the parent link, a unit
    // finds its leader through its child links.
    if (isLeader(entities, entity)) {
        leader = entity;
        const auto* parent = entities.getComponent<components::ParentLinkComponent>(entity);
        unit = parent != nullptr ? parent->parent : kNoEntity;
    } else {
        unit = entity;
        const auto* links = entities.getComponent<components::ChildLinksComponent>(entity);
        leader = links != nullptr ? links->leader : kNoEntity;
    }
    // Half a link counts as none, so no unit changes form for a leader that cannot be found.
    if (leader == kNoEntity || unit == kNoEntity) {
        leader = kNoEntity;
        unit = kNoEntity;
    }
    if (unit != kNoEntity && hasLeaderForm(entities, unit))
        morphUnit(m_services, context, unit, MorphAction::kWithoutLeader, dt);
    // Fetched only after the morph, which may have replaced the child links.
    if (auto* links = entities.getComponent<components::ChildLinksComponent>(unit)) {
        links->leader = kNoEntity;
        for (auto& slot : links->links) {
            if (!slot.permanent && slot.entity == leader)
                slot.entity = kNoEntity;
        }
    }
    if (auto* parent = entities.getComponent<components::ParentLinkComponent>(leader))
        parent->parent = kNoEntity;
    context.events.fire(EventData::make(EventTypeId::Unjoin, leader, unit));
    if (tree.currentOrder && tree.currentOrder->getType() == orders::OrderType::Unjoin)
        tree.currentOrder.reset();
    return NodeResult::Succeeded;
}

} // namespace behaviours
