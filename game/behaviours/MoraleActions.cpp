/*
 * Behaviour tree actions that change a unit's morale, formation and march state in answer to
 * events, orders and die rolls. GoUnformedAction and AutoReformAction are armed in onEvent, which
 * writes a countdown into the node's data on the tree; later ticks run it down and then act once.
 * The other actions finish within one tick, working directly on the unit's components. The two
 * force march actions work as a pair: the first sets forceMarched on the MobilityComponent, and
 * the second reads that flag to decide whether the unit rolls again.
 */
#include "behaviours/MoraleActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/SystemServices.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "gamerules/Die.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/RallyOrder.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "utils/Log.h"
#include "utils/StringPool.h"

#include <algorithm>
#include <set>

namespace behaviours {

using components::NapoleonicFormation;
using scripting::EventData;
using scripting::EventTypeId;

// ---- GoUnformed ----

void GoUnformedAction::addEventTypes(EventTypeSet& types) const
{
    // Keep these two in step with the ids that onEvent tests for.
    types.set(static_cast<size_t>(EventTypeId::LeadershipTest));
    types.set(static_cast<size_t>(EventTypeId::CloseCombat));
}

// Tells whether the unit may fall out of order now. A unit with no formation, or one up to and
// including Square in enum order, needs an Unformed form among its possible morphs. With
// m_acceptDisrupted set, a unit whose morale stands at 1 of 1 also qualifies, whatever its forms.
// onEvent asks before arming the timer, and tick asks again when it runs out.
bool GoUnformedAction::canGoUnformed(const BehaviourContext& context, uint32_t entity) const
{
    const auto& entities = context.entities;
    const auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(entity);
    // The comparison relies on the order of NapoleonicFormation: values after Square skip the
    // search, so moving an enumerator changes which units may fall out of order.
    if (defence == nullptr || static_cast<int32_t>(defence->f) <= static_cast<int32_t>(NapoleonicFormation::Square)) {
        // One of the forms it may take stands Unformed (none while its morphs are locked).
        for (const components::Blueprint* form : possibleMorphs(m_services, &context.entityInfo, entities, entity)) {
            const auto* formDefence = form->component<components::NapoleonicDefenceComponent>();
            if (formDefence != nullptr && formDefence->f == NapoleonicFormation::Unformed)
                return true;
        }
    }
    // 1 of 1 is also the state that GoDisruptedAction takes down to 0, so a unit already at 0 does
    // not qualify by this route.
    if (m_acceptDisrupted) {
        const auto* morale = entities.getComponent<components::MoralePointsComponent>(entity);
        return morale != nullptr && morale->c == 1 && morale->f == 1;
    }
    return false;
}

void GoUnformedAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext& context, uint32_t entity) const
{
    bool start = false;
    if (event.id() == EventTypeId::CloseCombat) {
        // hexIndex attackerID defenderID attackerHits defenderHits retreat
        const auto* hitPoints = context.entities.getComponent<components::HitPointsComponent>(entity);
        // The unit must be the defender, with the value at index 3 below the one at index 4: 1
        // against 2 arms the timer, 2 against 2 does not. A unit without hit points passes, while
        // one whose c is 0 is left out.
        start = event.unsignedAt(2) == entity && event.signedAt(3) < event.signedAt(4) &&
            (hitPoints == nullptr || hitPoints->c >= 1) && canGoUnformed(context, entity);
    } else if (event.id() == EventTypeId::LeadershipTest) {
        start = event.unsignedAt(0) == entity && event.signedAt(1) == 1 && event.signedAt(2) != 1 &&
            canGoUnformed(context, entity);
    }
    if (!start)
        return;
    // An animation length of 1.5 gives a timer of 15, which a dt of 1 uses up on the fifteenth
    // tick. A length of 0 still arms the node, because idle is marked by a negative timer, and it
    // then resolves on the next tick.
    const float seconds = context.animations.longestAnimation(entity, AnimationTimes::Action::Unformed);
    dataByType<GoUnformedActionData>(tree, NodeType::GoUnformed).timer = 10.0f * seconds;
}

bool GoUnformedAction::restsIdle(const components::BehaviourTreeComponent& tree) const
{
    // The same test that makes tick fail at once, so the node counts as idle exactly when a tick
    // would do nothing.
    const auto* data = findDataByType<GoUnformedActionData>(tree, NodeType::GoUnformed);
    return data == nullptr || data->timer < 0.0f;
}

NodeResult GoUnformedAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto* data = findDataByType<GoUnformedActionData>(tree, NodeType::GoUnformed);
    if (data == nullptr || data->timer < 0.0f)
        return NodeResult::Failed;
    data->timer -= dt;
    if (data->timer > 0.0f)
        return NodeResult::Running;
    // Disarmed before answering, so one event leads to one result. Eligibility is tested afresh
    // because morale or the available forms may have changed during the wait.
    data->timer = -1.0f;
    return canGoUnformed(context, entity) ? NodeResult::Succeeded : NodeResult::Failed;
}

// ---- GoDisrupted ----

NodeResult GoDisruptedAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    auto* morale = entities.getComponent<components::MoralePointsComponent>(entity);
    // A unit without morale is given 1 of 1 here, so that the step below can take it to 0. Without
    // a position, an allegiance or the mod's consent it is left alone, and the node still
    // succeeds.
    if (morale == nullptr) {
        if (entities.getComponent<components::PositionComponent>(entity) == nullptr ||
            entities.getComponent<components::AllegianceComponent>(entity) == nullptr ||
            !m_services.mod.unitsBecomeDisrupted())
            return NodeResult::Succeeded;
        auto added = std::make_unique<components::MoralePointsComponent>();
        added->c = 1;
        added->f = 1;
        entities.addComponent(std::move(added), entity);
        // Fetched again because ownership of the new component was moved into the entity manager.
        morale = entities.getComponent<components::MoralePointsComponent>(entity);
    }
    // Only 1 of 1 drops to 0. A unit at 2 of 3 is untouched, and one already at 0 fires no second
    // ChangeMorale.
    if (morale->c == 1 && morale->f == 1) {
        morale->c = 0;
        context.events.fire(EventData::make(EventTypeId::ChangeMorale, entity));
    }
    return NodeResult::Succeeded;
}

// ---- AutoReform ----

void AutoReformAction::addEventTypes(EventTypeSet& types) const
{
    types.set(static_cast<size_t>(EventTypeId::FormationChanged));
}

void AutoReformAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext& context, uint32_t entity) const
{
    // MorphAction fires this event with the entity, its temporary flag and the formation it left,
    // in that order. Only a temporary change, flag 1, arms the countdown.
    if (event.id() != EventTypeId::FormationChanged || event.unsignedAt(0) != entity || event.signedAt(1) != 1)
        return;
    auto& data = dataByType<AutoReformActionData>(tree, NodeType::AutoReform);
    data.countdown = 5;
    data.formation = event.signedAt(2);
}

bool AutoReformAction::restsIdle(const components::BehaviourTreeComponent& tree) const
{
    const auto* data = findDataByType<AutoReformActionData>(tree, NodeType::AutoReform);
    return data == nullptr || data->countdown < 0;
}

NodeResult AutoReformAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto* data = findDataByType<AutoReformActionData>(tree, NodeType::AutoReform);
    if (data == nullptr || data->countdown < 0)
        return NodeResult::Failed;
    // The value before the decrement decides: 5, 4, 3 and 2 keep the node running, and 1 goes on
    // to reform, on the fifth tick after the event.
    const int32_t was = data->countdown--;
    if (was > 1)
        return NodeResult::Running;
    // Disarmed before the morph, which may replace the entity's behaviour tree component; the node
    // data is not touched after that call.
    data->countdown = -1;
    const auto* defence = context.entities.getComponent<components::NapoleonicDefenceComponent>(entity);
    if (defence == nullptr || static_cast<int32_t>(defence->f) == data->formation)
        return NodeResult::Succeeded;
    // A former formation other than Column or Line leaves the mode negative, so no morph is made
    // and the node still succeeds.
    int32_t mode = -1;
    if (data->formation == static_cast<int32_t>(NapoleonicFormation::Column))
        mode = MorphAction::kColumn;
    else if (data->formation == static_cast<int32_t>(NapoleonicFormation::Line))
        mode = MorphAction::kLine;
    // A temporary node is ticked directly to reuse the whole morph path. Its result is ignored, so
    // a refused morph is not tried again until another event arms the countdown.
    if (mode >= 0)
        MorphAction(0, m_services, mode).tick(tree, context, entity, dt);
    return NodeResult::Succeeded;
}

// ---- Rally ----

NodeResult RallyAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    // At most one point is regained per tick, and never above f. A unit already at full morale
    // does not get the rallied mark here.
    if (auto* morale = entities.getComponent<components::MoralePointsComponent>(entity); morale && morale->c < morale->f) {
        ++morale->c;
        morale->rallied = true;
    }
    uint32_t leader = kNoEntity;
    if (tree.currentOrder && tree.currentOrder->getType() == orders::OrderType::Rally) {
        // The leader is read before the order is dropped, and is marked as rallied even when the
        // unit gained no point.
        leader = static_cast<const orders::RallyOrder&>(*tree.currentOrder).getLeader();
        if (auto* leaderMorale = entities.getComponent<components::MoralePointsComponent>(leader))
            leaderMorale->rallied = true;
        tree.currentOrder.reset();
    }
    // Fired whether or not a point was regained, with kNoEntity as leader when there was no Rally
    // order.
    context.events.fire(EventData::make(EventTypeId::Rally, leader, entity));
    return NodeResult::Succeeded;
}

// ---- ForceMarchRoll ----

NodeResult ForceMarchRollAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto* mobility = context.entities.getComponent<components::MobilityComponent>(entity);
    if (!tree.currentOrder || mobility == nullptr)
        return NodeResult::Failed;
    bool granted = false;
    int32_t roll = 0;
    if (const auto* morale = context.entities.getComponent<components::MoralePointsComponent>(entity);
        morale != nullptr) {
        // The roll is written onto the order before the tree lets go of it, so another holder of
        // the shared order can still read it.
        roll = m_services.die.rollD6();
        if (tree.currentOrder->getType() == orders::OrderType::ForceMarchRoll)
            static_cast<const orders::ForceMarchRollOrder&>(*tree.currentOrder).setRoll(roll);
        logger_log(LOGGER_DEBUG, "Force March Entity: %u, rolls: %d, current MP: %d", entity, roll,
            static_cast<int32_t>(morale->c));
        // The march is granted when the roll does not exceed morale: with morale 4, rolls of 1 to
        // 4 succeed. A unit without morale rolls nothing, reports 0 and is refused.
        granted = static_cast<int32_t>(morale->c) >= roll;
    }
    if (granted)
        mobility->forceMarched = true;
    // Set on refusal too, so that having rolled can be told apart from having been granted the
    // march.
    mobility->forceMarchRolled = true;
    if (m_services.eventLog != nullptr)
        m_services.eventLog->forceMarchRolled(entity, roll, granted);
    tree.currentOrder.reset();
    return NodeResult::Succeeded;
}

// ---- PostForceMarchRoll ----

NodeResult PostForceMarchRollAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    const auto* mobility = entities.getComponent<components::MobilityComponent>(entity);
    auto* morale = entities.getComponent<components::MoralePointsComponent>(entity);
    if (mobility == nullptr || morale == nullptr)
        return NodeResult::Failed;
    // A unit that did not force march succeeds without rolling.
    if (!mobility->forceMarched)
        return NodeResult::Succeeded;
    const int32_t roll = m_services.die.rollD6();
    // Stays Invalid for rolls of 1 to 3; the depleting rolls, 4 to 6, return Succeeded.
    NodeResult result = NodeResult::Invalid;
    if (roll >= 4) {
        logger_log(LOGGER_INFO, "PostForceMarchRoll: Entity %u, rolls: %d, entity will be depleted", entity, roll);
        // Raising to 1 before subtracting keeps the unsigned value from wrapping: 3 becomes 2, and
        // both 1 and 0 become 0.
        morale->c = std::max<uint32_t>(morale->c, 1) - 1;
        if (morale->c == 0) {
            // Logged before the unit is destroyed. The early return then keeps the code below from
            // using its components or logging the roll twice.
            if (m_services.eventLog != nullptr)
                m_services.eventLog->postForceMarchRolled(entity, roll);
            components::ChildLinksComponent::destroyWithChildren(
                entity, kNoEntity, entities, context.events, components::ChildLinksComponent::LeadersSurvive::No);
            return NodeResult::Succeeded;
        }
        const auto* position = entities.getComponent<components::PositionComponent>(entity);
        // A unit without a position reports its hit at the default vector.
        const ax::Vec3 at = position != nullptr ? position->position : ax::Vec3{};
        context.events.fire(EventData::make(EventTypeId::Hit, kNoEntity, entity, std::string(), int32_t{3}, uint32_t{0},
            uint32_t{0}, at.x, at.y, at.z, uint32_t{1}, int32_t{-1}));
        result = NodeResult::Succeeded;
    } else {
        logger_log(LOGGER_INFO, "PostForceMarchRoll: Entity %u, rolls: %d, entity will not be depleted", entity, roll);
    }
    if (m_services.eventLog != nullptr)
        m_services.eventLog->postForceMarchRolled(entity, roll);
    return result;
}

} // namespace behaviours
