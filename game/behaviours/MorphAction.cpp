#include "behaviours/MorphAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/SystemServices.h"
#include "logic/EntityInfo.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PlanComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/VictoryPointsComponent.h"
#include "orders/PlanOrder.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "utils/Log.h"
#include "utils/StringPool.h"

#include <algorithm>
#include <set>
#include <string>

namespace behaviours {

using components::ComponentType;
using components::MorphType;
using components::NapoleonicFormation;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

const components::Blueprint* findNamed(const NodeServices& services, const std::string& name)
{
    return services.blueprints == nullptr ? nullptr
                                          : services.blueprints->findBlueprint(name, components::BlueprintManager::Warn::No);
}

const components::MorphableComponent* morphableOf(const components::Blueprint* blueprint)
{
    return blueprint == nullptr ? nullptr : blueprint->component<components::MorphableComponent>();
}

// The blueprints the unit may morph into: the chain its Morphable links name, in chain order.
std::vector<const components::Blueprint*> morphBlueprints(
    const NodeServices& services, const components::MorphableComponent* start)
{
    std::vector<const components::Blueprint*> chain;
    std::set<const components::Blueprint*> seen;
    const components::MorphableComponent* link = start;
    while (link != nullptr && link->blueprint != nullptr) {
        const components::Blueprint* next = findNamed(services, vdl::utils::StringPool::c_str(link->blueprint));
        if (next == nullptr || !seen.insert(next).second)
            break;
        chain.push_back(next);
        link = morphableOf(next);
    }
    return chain;
}

bool hasFormation(const components::Blueprint* blueprint, NapoleonicFormation formation)
{
    const auto* defence = blueprint == nullptr ? nullptr : blueprint->component<components::NapoleonicDefenceComponent>();
    return defence != nullptr && defence->f == formation;
}

} // namespace

const components::Blueprint* MorphAction::findMorphTarget(
    const state::EntityManager& entities, uint32_t entity, int32_t& kind) const
{
    const auto* morphable = entities.getComponent<components::MorphableComponent>(entity);
    if (morphable == nullptr || morphable->morphLock == components::MorphLock::Locked)
        return nullptr;
    const auto candidates = morphBlueprints(m_services, morphable);
    const components::MorphableComponent* link = morphable;
    for (size_t tries = 0; link != nullptr && tries < candidates.size() + 2; ++tries) {
        const components::Blueprint* blueprint = findNamed(m_services, vdl::utils::StringPool::c_str(link->blueprint));
        if (blueprint == nullptr)
            return nullptr;
        kind = static_cast<int32_t>(link->morphType);
        if (link->psFlag)
            return blueprint == entities.getBlueprint(entity) ? nullptr : blueprint;
        link = morphableOf(blueprint);
    }
    return nullptr;
}

const components::Blueprint* MorphAction::chooseTarget(BehaviourContext& context, uint32_t entity,
    const components::Blueprint* given, int32_t& kind, bool& succeedAtOnce, bool& failAtOnce) const
{
    auto& entities = context.entities;
    const components::Blueprint* current = entities.getBlueprint(entity);
    const std::string name = current != nullptr ? current->name() : std::string();
    const auto* morphable = entities.getComponent<components::MorphableComponent>(entity);
    auto firstInFormation = [&](NapoleonicFormation formation) -> const components::Blueprint* {
        for (const components::Blueprint* candidate : morphBlueprints(m_services, morphable)) {
            if (hasFormation(candidate, formation))
                return candidate;
        }
        return nullptr;
    };

    switch (m_mode) {
    case kUnformed: {
        kind = static_cast<int32_t>(MorphType::Formation);
        const auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(entity);
        if (defence != nullptr && defence->f == NapoleonicFormation::Cavalry) {
            failAtOnce = true;
            return nullptr;
        }
        return firstInFormation(NapoleonicFormation::Unformed);
    }
    case kColumn:
        kind = static_cast<int32_t>(MorphType::Formation);
        return firstInFormation(NapoleonicFormation::Column);
    case kLine:
        kind = static_cast<int32_t>(MorphType::Formation);
        return firstInFormation(NapoleonicFormation::Line);
    case kSquare:
        kind = static_cast<int32_t>(MorphType::Formation);
        return firstInFormation(NapoleonicFormation::Square);
    case kOpenOrder:
        kind = static_cast<int32_t>(MorphType::Formation);
        return firstInFormation(NapoleonicFormation::OpenOrder);
    case kWithLeader:
        kind = static_cast<int32_t>(MorphType::MergeUnmerge);
        if (endsWith(name, "-artillery"))
            return findNamed(m_services, name.substr(0, name.size() - 10) + "-leader-artillery");
        return endsWith(name, "-leader") ? current : findNamed(m_services, name + "-leader");
    case kWithoutLeader:
        kind = static_cast<int32_t>(MorphType::MergeUnmerge);
        if (endsWith(name, "-leader-artillery"))
            return findNamed(m_services, name.substr(0, name.size() - 17) + "-artillery");
        return endsWith(name, "-leader") ? findNamed(m_services, name.substr(0, name.size() - 7)) : nullptr;
    case kWithArtillery:
        kind = static_cast<int32_t>(MorphType::MergeUnmerge);
        return findNamed(m_services, name + "-artillery");
    case kWithoutArtillery:
        kind = static_cast<int32_t>(MorphType::MergeUnmerge);
        return endsWith(name, "-artillery") ? findNamed(m_services, name.substr(0, name.size() - 10)) : nullptr;
    case kPostAttack: {
        kind = static_cast<int32_t>(MorphType::Scripting);
        const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(entity);
        if (weapons == nullptr) {
            failAtOnce = true;
            return nullptr;
        }
        for (const auto& link : weapons->links) {
            if (link.weapon != nullptr && !link.weapon->postAttackBlueprint.empty())
                return findNamed(m_services, link.weapon->postAttackBlueprint);
        }
        return nullptr;
    }
    case kScripted:
        kind = static_cast<int32_t>(MorphType::Scripting);
        entities.notifyEntityMorphed(entity);
        return given;
    default: {
        const components::Blueprint* target = findMorphTarget(context.entities, entity, kind);
        if (target == nullptr)
            logger_log(LOGGER_WARNING, "When trying to morph %u, no valid blueprint found.", entity);
        return target;
    }
    }
}

NodeResult MorphAction::morph(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
    const components::Blueprint* target, float dt) const
{
    auto& entities = context.entities;
    NodeResult result = NodeResult::Failed;
    bool wasUnformed = false;
    int32_t disorder = 0;
    const bool canMorph = entities.getComponent<components::MorphableComponent>(entity) != nullptr ||
        (m_mode >= kWithLeader && m_mode <= kScripted);

    if (!canMorph) {
        const auto* quality = entities.getComponent<components::QualityComponent>(entity);
        const bool leaderMoving = quality != nullptr && quality->l && tree.currentOrder &&
            tree.currentOrder->getType() == orders::OrderType::Move;
        if (tree.currentOrder && tree.currentOrder->getType() == orders::OrderType::Morph)
            tree.currentOrder.reset();
        return leaderMoving ? NodeResult::Succeeded : NodeResult::Failed;
    }

    NapoleonicFormation before = NapoleonicFormation::Line;
    const auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(entity);
    if (defence != nullptr) {
        before = defence->f;
        wasUnformed = before == NapoleonicFormation::Unformed;
        // A broken gun, or a broken limber whose gun form is artillery, is too disordered to change.
        if (context.entityInfo != nullptr && context.entityInfo->isBroken(entity)) {
            bool gun = context.entityInfo->getTroopCategory(entity) == 2;
            if (!gun && before == NapoleonicFormation::Vehicle) {
                const auto* morphable = entities.getComponent<components::MorphableComponent>(entity);
                gun = morphable != nullptr && morphable->blueprint != nullptr &&
                    hasFormation(findNamed(m_services, vdl::utils::StringPool::c_str(morphable->blueprint)),
                        NapoleonicFormation::Artillery);
            }
            disorder = gun ? 1 : 0;
        }
    }

    int32_t kind = static_cast<int32_t>(MorphType::Formation);
    bool succeedAtOnce = false;
    bool failAtOnce = false;
    const components::Blueprint* chosen = chooseTarget(context, entity, target, kind, succeedAtOnce, failAtOnce);
    if (succeedAtOnce)
        return NodeResult::Succeeded;
    if (!failAtOnce && chosen != nullptr && disorder == 0) {
        // Morphing back into the form whose state was recorded brings that state back instead of
        // fresh components; a unit's own morph records the state it leaves.
        bool restored = false;
        if (context.records != nullptr) {
            if (context.records->getPreMorphEntity() == entity && context.records->getPreMorphBlueprint() == chosen) {
                restored = restore(context, entity, *chosen);
            } else if (m_mode == kOwnTarget && context.records->getPreMorphEntity() != entity) {
                context.records->snapshotEntity(entity);
                logger_log(LOGGER_INFO, "Recorded pre-morph state of %u", entity);
            }
        }
        if (!restored) {
            apply(context, entity, *chosen, kind);
            logger_log(LOGGER_INFO, "Morphed %u to '%s'", entity, chosen->name().c_str());
        }
        context.events.fire(EventData::make(EventTypeId::Morph, entity));
        if (kind == static_cast<int32_t>(MorphType::Mount))
            context.events.fire(EventData::make(EventTypeId::MountDismount, entity, uint32_t{1}));
        else if (kind == static_cast<int32_t>(MorphType::Dismount))
            context.events.fire(EventData::make(EventTypeId::MountDismount, entity, uint32_t{0}));
        else if (kind == static_cast<int32_t>(MorphType::Formation))
            context.events.fire(EventData::make(EventTypeId::FormationChanged, entity,
                static_cast<int32_t>(m_temporary), defence != nullptr ? static_cast<int32_t>(before) : int32_t{0}));
        result = NodeResult::Succeeded;
    }

    // The entity's component may have been replaced by now; look the order up afresh.
    if (auto* current = entities.getComponent<components::BehaviourTreeComponent>(entity);
        current != nullptr && current->currentOrder && current->currentOrder->getType() == orders::OrderType::Morph)
        current->currentOrder.reset();
    if (tree.currentOrder && tree.currentOrder->getType() == orders::OrderType::Morph)
        tree.currentOrder.reset();

    // A unit that leaves Unformed order recovers from disruption.
    if (wasUnformed || (result != NodeResult::Succeeded && disorder == 1)) {
        const auto* now = entities.getComponent<components::NapoleonicDefenceComponent>(entity);
        auto* morale = entities.getComponent<components::MoralePointsComponent>(entity);
        if (now != nullptr && now->f != NapoleonicFormation::Unformed && morale != nullptr && morale->c == 0 &&
            morale->f == 1) {
            morale->c = 1;
            morale->rallied = result == NodeResult::Succeeded ? false : disorder == 1;
            context.events.fire(EventData::make(EventTypeId::ChangeMorale, entity));
        }
    }
    return result;
}

void MorphAction::apply(BehaviourContext& context, uint32_t entity, const components::Blueprint& target, int32_t kind) const
{
    auto& entities = context.entities;
    const components::Blueprint* previous = entities.getBlueprint(entity);
    for (uint32_t index = 0; index < components::kComponentTypeCount; ++index) {
        const auto type = static_cast<ComponentType>(index);
        const components::Component* templ = target.component(type);
        if (templ == nullptr || type == ComponentType::Position || type == ComponentType::Facing ||
            type == ComponentType::MoralePoints || type == ComponentType::ChildLinks)
            continue;
        std::unique_ptr<components::Component> copy = templ->clone();
        if (type == ComponentType::BehaviourTree) {
            if (context.treeSystem != nullptr)
                context.treeSystem->replaceComponent(entity, std::unique_ptr<components::BehaviourTreeComponent>(
                    static_cast<components::BehaviourTreeComponent*>(copy.release())));
            continue;
        }
        if (type == ComponentType::Mobility) {
            if (const auto* old = entities.getComponent<components::MobilityComponent>(entity))
                static_cast<components::MobilityComponent&>(*copy).moved = old->moved;
        } else if (type == ComponentType::RangedWeapon) {
            if (const auto* old = entities.getComponent<components::RangedWeaponComponent>(entity)) {
                auto& fresh = static_cast<components::RangedWeaponComponent&>(*copy);
                for (size_t i = 0; i < std::min(old->links.size(), fresh.links.size()); ++i)
                    fresh.links[i].fired = old->links[i].fired;
            }
        } else if (type == ComponentType::HitPoints) {
            if (const auto* old = entities.getComponent<components::HitPointsComponent>(entity)) {
                auto& fresh = static_cast<components::HitPointsComponent&>(*copy);
                if (old->m == -1 && fresh.m == -1) {
                    fresh.c = old->c;
                    fresh.f = old->f;
                    fresh.zoc = old->zoc;
                } else {
                    const int32_t templateCurrent = static_cast<int32_t>(fresh.c);
                    fresh.m = static_cast<int32_t>(old->c);
                    fresh.zoc = old->zoc;
                    fresh.c = static_cast<uint32_t>(old->m != -2 ? old->m : templateCurrent);
                }
            }
        } else if (type == ComponentType::VictoryPoints) {
            if (const auto* old = entities.getComponent<components::VictoryPointsComponent>(entity)) {
                auto& fresh = static_cast<components::VictoryPointsComponent&>(*copy);
                fresh.mergedValue += old->mergedValue;
                fresh.mergedCount += old->mergedCount;
            }
        } else if (type == ComponentType::Selectable) {
            // Units keep the names they were given, except where the name says what the unit is.
            if (const auto* old = entities.getComponent<components::SelectableComponent>(entity);
                old != nullptr && (m_services.mod == nullptr || m_services.mod->getEra() != staticmodel::Era::Modern))
                static_cast<components::SelectableComponent&>(*copy).name = old->name;
        } else if (type == ComponentType::Morphable) {
            if (const auto* old = entities.getComponent<components::MorphableComponent>(entity))
                static_cast<components::MorphableComponent&>(*copy).morphTypes = old->morphTypes;
        }
        if (entities.getComponent(entity, type) != nullptr)
            entities.removeComponent(entity, type);
        entities.addComponent(std::move(copy), entity);
    }
    // What the old blueprint gave and the new one lacks goes.
    if (previous != nullptr) {
        for (uint32_t index = 0; index < components::kComponentTypeCount; ++index) {
            const auto type = static_cast<ComponentType>(index);
            if (previous->component(type) != nullptr && target.component(type) == nullptr &&
                type != ComponentType::Position && type != ComponentType::Facing &&
                type != ComponentType::MoralePoints && type != ComponentType::BehaviourTree &&
                entities.getComponent(entity, type) != nullptr)
                entities.removeComponent(entity, type);
        }
    }
    entities.setBlueprint(entity, &target);
    if (auto* morphable = entities.getComponent<components::MorphableComponent>(entity)) {
        if (kind >= 0 && kind < 6)
            morphable->morphTypes.insert(static_cast<MorphType>(kind));
        else
            logger_log(LOGGER_WARNING, "Unknown MorphType %d", kind);
    }
}

bool MorphAction::restore(BehaviourContext& context, uint32_t entity, const components::Blueprint& blueprint) const
{
    auto& entities = context.entities;
    auto recorded = context.records->takeSnapshotComponents();
    if (std::none_of(recorded.begin(), recorded.end(), [](const auto& component) { return component != nullptr; }))
        return false;
    for (uint32_t index = 0; index < components::kComponentTypeCount; ++index) {
        const auto type = static_cast<ComponentType>(index);
        std::unique_ptr<components::Component>& component = recorded[index];
        // Where the unit stands and faces now stays.
        if (type == ComponentType::Position || type == ComponentType::Facing)
            continue;
        if (type == ComponentType::BehaviourTree) {
            if (component != nullptr && context.treeSystem != nullptr)
                context.treeSystem->replaceComponent(entity, std::unique_ptr<components::BehaviourTreeComponent>(
                    static_cast<components::BehaviourTreeComponent*>(component.release())));
            continue;
        }
        if (type == ComponentType::Mobility && component != nullptr) {
            if (const auto* now = entities.getComponent<components::MobilityComponent>(entity))
                static_cast<components::MobilityComponent&>(*component).moved = now->moved;
        }
        if (type == ComponentType::ChildLinks && component == nullptr) {
            // The form it returns to has no passengers or parts: those it has now go.
            if (const auto* links = entities.getComponent<components::ChildLinksComponent>(entity)) {
                std::vector<uint32_t> children;
                for (const auto& link : links->links) {
                    if (link.entity != kNoEntity)
                        children.push_back(link.entity);
                }
                entities.removeComponent(entity, type);
                for (uint32_t child : children) {
                    if (entities.exists(child))
                        entities.destroyEntity(child, 3);
                }
            }
            continue;
        }
        if (entities.getComponent(entity, type) != nullptr)
            entities.removeComponent(entity, type);
        if (component != nullptr)
            entities.addComponent(std::move(component), entity);
    }
    if (auto* draw = entities.getComponent<components::ModelDrawComponent>(entity))
        draw->changed = true;
    if (auto* symbol = entities.getComponent<components::SymbolDrawComponent>(entity))
        symbol->changed = true;
    entities.setBlueprint(entity, &blueprint);
    logger_log(LOGGER_INFO, "Restored %u to its pre-morph state (blueprint '%s')", entity, blueprint.name().c_str());
    return true;
}

NodeResult PlanAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    const std::shared_ptr<orders::Order> order = tree.currentOrder;
    tree.currentOrder.reset();
    if (!order || order->getType() != orders::OrderType::Plan || context.world == nullptr)
        return NodeResult::Failed;
    const auto& plan = static_cast<const orders::PlanOrder&>(*order);
    auto* component = context.entities.getComponent<components::PlanComponent>(plan.getEntity());
    if (component == nullptr)
        return NodeResult::Failed;
    for (auto& entry : component->planned) {
        if (entry.turn == plan.getTurn()) {
            entry.hex = plan.getHex();
            context.events.fire(EventData::make(EventTypeId::Plan, entity));
            return NodeResult::Succeeded;
        }
    }
    return NodeResult::Failed;
}

} // namespace behaviours
