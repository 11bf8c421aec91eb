/*
 * Turns a unit into another blueprint while it remains the same entity. MorphAction::morph picks
 * the target through chooseTarget, then either restores the recorded state of that form or applies
 * fresh components cloned from the blueprint, and afterwards fires events, drops the Morph order
 * and settles morale. Both routes pass passengers and parts through mergeChildLinks, so units
 * aboard survive the change. The pre-morph record in context.records holds one entity at a time
 * and must be taken before any component is replaced. PlanAction, at the end, is separate and
 * rewrites one entry of a unit's plan.
 */
#include "behaviours/MorphAction.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/SystemServices.h"
#include "behaviours/UnitFacts.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "logic/Spawner.h"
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
#include "components/ParentLinkComponent.h"
#include "components/PlanComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/VictoryPointsComponent.h"
#include "orders/PlanOrder.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnRecords.h"
#include "staticmodel/FormationLayout.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "utils/Log.h"
#include "utils/Strings.h"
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

using vdl::utils::endsWith;

// Looks up without a warning because callers build names that need not exist, such as a leader
// variant, and treat null as having no such form.
const components::Blueprint* findNamed(const NodeServices& services, const std::string& name)
{
    return services.blueprints.findBlueprint(name, components::BlueprintManager::Warn::No);
}

// Accepts null so that chain walks can pass on a failed lookup and simply end.
const components::MorphableComponent* morphableOf(const components::Blueprint* blueprint)
{
    return blueprint == nullptr ? nullptr : blueprint->component<components::MorphableComponent>();
}

// The blueprints the unit may morph into: the chain its Morphable links name, in chain order.
std::vector<const components::Blueprint*> morphBlueprints(
    const NodeServices& services, const components::MorphableComponent* start)
{
    std::vector<const components::Blueprint*> chain;
    // Chains may loop back. With A linking to B, B to C and C to A, a walk from A yields B, C and
    // A, then stops when B turns up again. The unit's own blueprint can therefore be in the
    // result.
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

// False both for a null blueprint and for one without a formation, so callers need no checks of
// their own.
bool hasFormation(const components::Blueprint* blueprint, NapoleonicFormation formation)
{
    const auto* defence = blueprint == nullptr ? nullptr : blueprint->component<components::NapoleonicDefenceComponent>();
    return defence != nullptr && defence->f == formation;
}

// Armour without a horse-and-musket formation falls out of order by taking a figure layout
// tagged "unformed".
bool hasUnformedLayout(const components::ChildLinksComponent* links)
{
    return links != nullptr && links->formation != nullptr &&
        (links->formation->baseName == "unformed" || links->formation->name == "unformed");
}

// Having no NapoleonicDefenceComponent is part of the test: a blueprint with a formation is judged
// by that formation and not by its figure layout.
bool isUnformedArmour(const components::Blueprint* blueprint)
{
    return blueprint != nullptr && blueprint->component<components::NapoleonicDefenceComponent>() == nullptr &&
        blueprint->component<components::TankDefenceComponent>() != nullptr &&
        hasUnformedLayout(blueprint->component<components::ChildLinksComponent>());
}

// The blueprint whose own child list fills the slots of `blueprint`'s units, as the spawner reads it.
const components::Blueprint* childSource(const components::Blueprint& blueprint)
{
    // Falls back a single level, to the direct parent, and only when the root lists no children
    // while the parent does. The result is null when the blueprint has no file root, which
    // slotBlueprint accepts.
    const components::Blueprint* source = blueprint.fileRoot();
    if (source != nullptr && source->children().empty() && source->parent() != nullptr &&
        !source->parent()->children().empty())
        source = source->parent();
    return source;
}

// Children are keyed by slot number, and a slot without an entry gives an empty name.
std::string slotBlueprint(const components::Blueprint* source, size_t slot)
{
    if (source == nullptr)
        return std::string();
    const auto found = source->children().find(static_cast<int32_t>(slot));
    return found != source->children().end() ? found->second : std::string();
}

// Removes every child of the entity's links as merged away.
void removeChildren(state::EntityManager& entities, uint32_t entity)
{
    const auto* links = entities.getComponent<components::ChildLinksComponent>(entity);
    if (links == nullptr)
        return;
    // The ids are gathered first, so that the walk over the links is finished before any child is
    // destroyed.
    std::vector<uint32_t> children;
    for (const auto& link : links->links) {
        if (link.entity != kNoEntity)
            children.push_back(link.entity);
    }
    for (uint32_t child : children) {
        // Checked at its turn, since destroying an earlier child may already have taken this one.
        if (entities.exists(child))
            entities.destroyEntity(child, 3);
    }
}

// Where a slot's figure stands in its formation; the origin without a layout figure for it.
ax::Vec3 mountPosition(const components::ChildLinksComponent& links, size_t slot)
{
    if (links.formation == nullptr || slot >= links.formation->figures.size())
        return ax::Vec3();
    return links.formation->figures[slot].position;
}

} // namespace

// Lists the forms open to the unit. With an EntityInfo the answer is left to it; without one the
// unit's own chain is walked here, and a locked or missing MorphableComponent gives an empty list.
std::vector<const components::Blueprint*> possibleMorphs(
    const NodeServices& services, const logic::EntityInfo* info, const state::EntityManager& entities, uint32_t entity)
{
    if (info != nullptr) {
        std::vector<const components::Blueprint*> forms;
        info->getMorphBlueprints(entity, forms);
        return forms;
    }
    const auto* morphable = entities.getComponent<components::MorphableComponent>(entity);
    if (morphable == nullptr || morphable->morphLock == components::MorphLock::Locked)
        return {};
    return morphBlueprints(services, morphable);
}

// Finds the form the unit's own chain leads to. It first lists the possible forms and strikes out
// those blocked in the unit's hex, then follows the links until one names an allowed form and
// carries psFlag. The result is null when the unit is locked, when a link names no known
// blueprint, or when the form found is the one it already has. kind is overwritten along the way,
// even when null is returned.
const components::Blueprint* MorphAction::findMorphTarget(const state::EntityManager& entities, uint32_t entity,
    int32_t& kind, const logic::EntityInfo* info, logic::PositionInfo* positions, logic::MoveInfo* moves) const
{
    const auto* morphable = entities.getComponent<components::MorphableComponent>(entity);
    if (morphable == nullptr || morphable->morphLock == components::MorphLock::Locked)
        return nullptr;
    std::vector<const components::Blueprint*> candidates = possibleMorphs(m_services, info, entities, entity);
    // Counted before the hex removes forms, both to detect the narrowing and to bound the walk
    // below.
    const size_t possible = candidates.size();
    if (moves != nullptr && positions != nullptr) {
        // A negative index means the unit is in no hex, so nothing is struck out.
        const int32_t hex = positions->getHexIndex(entity);
        if (hex >= 0)
            moves->removeFormsBlockedInHex(candidates, hex, entity);
    }
    // Where the hex rules forms out, falling out of order is always allowed.
    const bool narrowed = candidates.size() < possible;
    const components::MorphableComponent* link = morphable;
    // The chain may be a ring, so the number of steps is capped: with three possible forms, at
    // most five links are followed.
    for (size_t tries = 0; link != nullptr && tries < possible + 2; ++tries) {
        const components::Blueprint* blueprint = findNamed(m_services, vdl::utils::StringPool::c_str(link->blueprint));
        if (blueprint == nullptr)
            return nullptr;
        // The morph type and psFlag belong to the link that names a form, not to the form itself.
        // If Line links to Column without the flag and Column links to Square with it, Square is
        // chosen with the type held by Column's link.
        kind = static_cast<int32_t>(link->morphType);
        const bool allowed = std::find(candidates.begin(), candidates.end(), blueprint) != candidates.end();
        // Narrowing waives psFlag for an Unformed form, but that form must still be among the
        // candidates left. With three forms cut to two, an Unformed one among the two is accepted
        // without the flag.
        if (allowed && (link->psFlag || (narrowed && hasFormation(blueprint, NapoleonicFormation::Unformed))))
            return blueprint == entities.getBlueprint(entity) ? nullptr : blueprint;
        link = morphableOf(blueprint);
    }
    return nullptr;
}

// Picks the blueprint for the node's mode and sets the kind of morph, which later decides the
// events fired. A null result makes the morph fail unless succeedAtOnce is set. Formation modes
// search the possible morphs, leader and artillery modes build names by suffix, and scripted mode
// starts from the given blueprint. The other modes ignore that argument.
const components::Blueprint* MorphAction::chooseTarget(BehaviourContext& context, uint32_t entity,
    const components::Blueprint* given, int32_t& kind, bool& succeedAtOnce, bool& failAtOnce) const
{
    auto& entities = context.entities;
    const components::Blueprint* current = entities.getBlueprint(entity);
    const std::string name = current != nullptr ? current->name() : std::string();
    // The first match in the order of possibleMorphs wins. Armour has no formation to compare, so
    // for Unformed its figure layout is accepted in its place.
    auto firstInFormation = [&](NapoleonicFormation formation) -> const components::Blueprint* {
        for (const components::Blueprint* candidate : possibleMorphs(m_services, &context.entityInfo, entities, entity)) {
            if (hasFormation(candidate, formation) || (formation == NapoleonicFormation::Unformed && isUnformedArmour(candidate)))
                return candidate;
        }
        return nullptr;
    };

    switch (m_mode) {
    case kUnformed: {
        kind = static_cast<int32_t>(MorphType::Formation);
        // Armour already in its unformed layout has nothing left to do.
        if (entities.getComponent<components::TankDefenceComponent>(entity) != nullptr &&
            hasUnformedLayout(entities.getComponent<components::ChildLinksComponent>(entity))) {
            succeedAtOnce = true;
            return nullptr;
        }
        const auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(entity);
        // A unit in Cavalry formation is refused before its forms are searched, even if one of
        // them is Unformed.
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
        // The leader part goes before the artillery part: "foot-artillery" loses its 10 character
        // suffix and becomes "foot-leader-artillery". Without artillery, "foot" becomes
        // "foot-leader", and a name already ending in "-leader" gives the current blueprint.
        if (endsWith(name, "-artillery"))
            return findNamed(m_services, name.substr(0, name.size() - 10) + "-leader-artillery");
        return endsWith(name, "-leader") ? current : findNamed(m_services, name + "-leader");
    case kWithoutLeader:
        kind = static_cast<int32_t>(MorphType::MergeUnmerge);
        // The combined suffix has 17 characters, so "foot-leader-artillery" becomes
        // "foot-artillery". The plain one has 7, so "foot-leader" becomes "foot". A unit without a
        // leader suffix has nothing to drop and gets null.
        if (endsWith(name, "-leader-artillery"))
            return findNamed(m_services, name.substr(0, name.size() - 17) + "-artillery");
        return endsWith(name, "-leader") ? findNamed(m_services, name.substr(0, name.size() - 7)) : nullptr;
    case kWithArtillery:
        kind = static_cast<int32_t>(MorphType::MergeUnmerge);
        // The suffix is appended to whatever the name holds, so "foot-leader" gives
        // "foot-leader-artillery", the same order of parts as in the leader modes.
        return findNamed(m_services, name + "-artillery");
    case kWithoutArtillery:
        kind = static_cast<int32_t>(MorphType::MergeUnmerge);
        // Cuts the 10 characters of "-artillery", so "foot-leader-artillery" keeps its leader and
        // becomes "foot-leader".
        return endsWith(name, "-artillery") ? findNamed(m_services, name.substr(0, name.size() - 10)) : nullptr;
    case kPostAttack: {
        kind = static_cast<int32_t>(MorphType::Scripting);
        const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(entity);
        if (weapons == nullptr) {
            failAtOnce = true;
            return nullptr;
        }
        // The first weapon that names a blueprint decides. If that name is unknown the result is
        // null, and later weapons are not tried.
        for (const auto& link : weapons->links) {
            if (link.weapon != nullptr && !link.weapon->postAttackBlueprint.empty())
                return findNamed(m_services, link.weapon->postAttackBlueprint);
        }
        return nullptr;
    }
    case kScripted: {
        kind = static_cast<int32_t>(MorphType::Scripting);
        const components::Blueprint* target = given;
        if (given != nullptr) {
            if (const auto* links = entities.getComponent<components::ChildLinksComponent>(entity)) {
                // The units it carries must fit the new form's carrying slots.
                size_t carried = 0;
                // These two record what is aboard, so that a variant with matching slots can be
                // asked for if the given form is too small.
                bool leader = false;
                bool gun = false;
                for (const auto& link : links->links) {
                    // Permanent links are the unit's own parts, which mergeChildLinks matches or
                    // replaces, so they do not count as passengers.
                    if (link.permanent || link.entity == kNoEntity)
                        continue;
                    ++carried;
                    if (isLeader(entities, link.entity))
                        leader = true;
                    else if (context.entityInfo.getTroopCategory(link.entity) == 2)
                        gun = true;
                }
                const auto* slots = given->component<components::ChildLinksComponent>();
                // Counts the carrying slots on the blueprint's template, whether filled or not; a
                // form without child links has none.
                const size_t free = slots == nullptr ? 0
                                                     : static_cast<size_t>(std::count_if(slots->links.begin(),
                                                           slots->links.end(), [](const auto& link) { return !link.permanent; }));
                // With a leader and a gun aboard and one carrying slot, 1 is less than 2 and a
                // variant for both is requested. If there is none, the given form is kept, and
                // mergeChildLinks adds links for those who do not fit.
                if (free < carried) {
                    const components::Blueprint* adapted = context.entityInfo.getVariantBlueprint(*given, leader, gun);
                    if (adapted == nullptr || adapted == given)
                        logger_log(LOGGER_WARNING,
                            "When trying to scripting-morph entity %u to a '%s', couldn't adapt to accommodate non-permanent child entities.",
                            entity, given->name().c_str());
                    else
                        target = adapted;
                }
            }
        }
        // Called before the morph itself, and also when no blueprint was given.
        entities.notifyEntityMorphed(entity);
        return target;
    }
    default: {
        const components::Blueprint* target =
            findMorphTarget(context.entities, entity, kind, &context.entityInfo, &context.positions, &context.moves);
        if (target == nullptr)
            logger_log(LOGGER_WARNING, "When trying to morph %u, no valid blueprint found.", entity);
        return target;
    }
    }
}

// Runs a whole morph: tests whether the unit can change, notes its old formation, chooses and
// takes the new form, then cleans up orders and morale. The tail from the order reset onwards also
// runs after a failed choice, so a Morph order does not linger. The early returns for a unit that
// cannot morph and for succeedAtOnce skip that tail.
NodeResult MorphAction::morph(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
    const components::Blueprint* target, float dt) const
{
    auto& entities = context.entities;
    NodeResult result = NodeResult::Failed;
    bool wasUnformed = false;
    int32_t disorder = 0;
    // The leader, artillery, post-attack and scripted style modes need no MorphableComponent. The
    // range test depends on the numeric order of the mode constants, so a new mode must be placed
    // with that in mind.
    const bool canMorph = entities.getComponent<components::MorphableComponent>(entity) != nullptr ||
        (m_mode >= kWithLeader && m_mode <= kScripted);

    if (!canMorph) {
        const auto* quality = entities.getComponent<components::QualityComponent>(entity);
        // Worked out before the order is touched. A Move order is left in place for the nodes that
        // follow, while a Morph order that cannot be carried out is dropped.
        const bool leaderMoving = quality != nullptr && quality->l && tree.currentOrder &&
            tree.currentOrder->getType() == orders::OrderType::Move;
        if (tree.currentOrder && tree.currentOrder->getType() == orders::OrderType::Morph)
            tree.currentOrder.reset();
        return leaderMoving ? NodeResult::Succeeded : NodeResult::Failed;
    }

    // Copied by value because the morph replaces the component. After that the old defence pointer
    // is only compared with null and must not be read through.
    NapoleonicFormation before = NapoleonicFormation::Line;
    const auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(entity);
    if (defence != nullptr) {
        before = defence->f;
        wasUnformed = before == NapoleonicFormation::Unformed;
        // A broken gun, or a broken limber whose gun form is artillery, is too disordered to change.
        if (context.entityInfo.isBroken(entity)) {
            bool gun = context.entityInfo.getTroopCategory(entity) == 2;
            if (!gun && before == NapoleonicFormation::Vehicle) {
                const auto* morphable = entities.getComponent<components::MorphableComponent>(entity);
                // The limber is recognised by the form its link names: if that form has Artillery
                // formation, the limber counts as a gun.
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
    // The choice is made even for a disordered gun; the test on disorder below then keeps it from
    // being used.
    const components::Blueprint* chosen = chooseTarget(context, entity, target, kind, succeedAtOnce, failAtOnce);
    if (succeedAtOnce)
        return NodeResult::Succeeded;
    if (!failAtOnce && chosen != nullptr && disorder == 0) {
        // Morphing back into the form whose state was recorded brings that state back instead of
        // fresh components; a unit's own morph records the state it leaves.
        bool restored = false;
        // The record matches only when both the entity and the target form agree. An own-target
        // morph records a unit not yet on record, and must do so before apply overwrites its
        // components. While the unit stays on record, further morphs do not replace the entry:
        // after Line to Column to Square, it is still Line that can be restored.
        if (context.records.preMorphEntity == entity && context.records.preMorphBlueprint == chosen) {
            restored = restore(context, entity, *chosen);
        } else if (m_mode == kOwnTarget && context.records.preMorphEntity != entity) {
            context.records.snapshotEntity(entity, entities);
            logger_log(LOGGER_INFO, "Recorded pre-morph state of %u", entity);
        }
        // restore returns false when the record holds no components, and the morph then falls back
        // to fresh ones.
        if (!restored) {
            apply(context, entity, *chosen, kind);
            logger_log(LOGGER_INFO, "Morphed %u to '%s'", entity, chosen->name().c_str());
        }
        // Fired after the components and blueprint are in place, so listeners see the new form.
        context.events.fire(EventData::make(EventTypeId::Morph, entity));
        // The kind selects at most one further event. For a formation change the values are the
        // entity, the temporary flag and the formation left, or 0 if it had none; AutoReformAction
        // reads them by position.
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
        // Looked up afresh, since the morph may have replaced the component. A unit still Unformed
        // after a failed morph is stopped by the formation test below.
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

// Gives the entity clones of the target's components, carrying over what belongs to the unit and
// not to its form. A second pass takes away what the old base supplied and the new base lacks. The
// entity's blueprint is switched after both passes.
void MorphAction::apply(BehaviourContext& context, uint32_t entity, const components::Blueprint& target, int32_t kind) const
{
    auto& entities = context.entities;
    const components::Blueprint* previous = entities.getBlueprint(entity);
    for (uint32_t index = 0; index < components::kComponentTypeCount; ++index) {
        const auto type = static_cast<ComponentType>(index);
        // Where the unit stands, where it faces and its morale do not depend on its form, so the
        // target's versions are skipped. A type the target lacks is also skipped here and may be
        // removed in the second pass.
        const components::Component* templ = target.component(type);
        if (templ == nullptr || type == ComponentType::Position || type == ComponentType::Facing ||
            type == ComponentType::MoralePoints)
            continue;
        std::unique_ptr<components::Component> copy = templ->clone();
        if (type == ComponentType::BehaviourTree) {
            // The tree system does the replacing, so this type must not reach the plain remove and
            // add at the end of the loop.
            context.treeSystem.replaceComponent(entity, std::unique_ptr<components::BehaviourTreeComponent>(
                static_cast<components::BehaviourTreeComponent*>(copy.release())));
            continue;
        }
        if (type == ComponentType::ChildLinks) {
            mergeChildLinks(context, entity,
                std::unique_ptr<components::ChildLinksComponent>(static_cast<components::ChildLinksComponent*>(copy.release())),
                target, false);
            continue;
        }
        if (type == ComponentType::Mobility) {
            // Only moved is carried over, so a morph does not hand the unit fresh movement; the
            // other mobility values come from the new form.
            if (const auto* old = entities.getComponent<components::MobilityComponent>(entity))
                static_cast<components::MobilityComponent&>(*copy).moved = old->moved;
        } else if (type == ComponentType::RangedWeapon) {
            if (const auto* old = entities.getComponent<components::RangedWeaponComponent>(entity)) {
                auto& fresh = static_cast<components::RangedWeaponComponent&>(*copy);
                // Weapons are paired by position and the shorter list sets the limit: going from
                // three weapons to two keeps the first two fired values.
                for (size_t i = 0; i < std::min(old->links.size(), fresh.links.size()); ++i)
                    fresh.links[i].fired = old->links[i].fired;
            }
        } else if (type == ComponentType::HitPoints) {
            if (const auto* old = entities.getComponent<components::HitPointsComponent>(entity)) {
                auto& fresh = static_cast<components::HitPointsComponent&>(*copy);
                // Both sides at -1 means the forms share one count, so c and f carry straight
                // over.
                if (old->m == -1 && fresh.m == -1) {
                    fresh.c = old->c;
                    fresh.f = old->f;
                    fresh.zoc = old->zoc;
                } else {
                    // Otherwise the two forms keep separate counts, which change places: old c 4
                    // and m 2 become m 4 and c 2, and the morph back reverses it. An old m of -2
                    // has no stored count to bring back, so the template's own c is used.
                    const int32_t templateCurrent = static_cast<int32_t>(fresh.c);
                    fresh.m = static_cast<int32_t>(old->c);
                    fresh.zoc = old->zoc;
                    fresh.c = static_cast<uint32_t>(old->m != -2 ? old->m : templateCurrent);
                }
            }
        } else if (type == ComponentType::VictoryPoints) {
            if (const auto* old = entities.getComponent<components::VictoryPointsComponent>(entity)) {
                auto& fresh = static_cast<components::VictoryPointsComponent&>(*copy);
                // Worth merged into the unit is added to the template's, so it is not lost with
                // the change of form.
                fresh.mergedValue += old->mergedValue;
                fresh.mergedCount += old->mergedCount;
                // A worth the unit was given apart from its blueprint (a script's, a scenario's) stays.
                const components::Blueprint* base = previous != nullptr ? previous->fileRoot() : nullptr;
                if (base != nullptr) {
                    // If the base is worth 5 and the unit 5, the new form's value applies; if the
                    // unit is worth 8, the 8 stays. A base with no worth at all also keeps the
                    // unit's value.
                    const auto* baseWorth = base->component<components::VictoryPointsComponent>();
                    if (baseWorth == nullptr || baseWorth->value != old->value)
                        fresh.value = old->value;
                }
            }
        } else if (type == ComponentType::Selectable) {
            // Units keep the names they were given, except where the name says what the unit is.
            if (const auto* old = entities.getComponent<components::SelectableComponent>(entity);
                old != nullptr && m_services.mod.getEra() != staticmodel::Era::Modern)
                static_cast<components::SelectableComponent&>(*copy).name = old->name;
        } else if (type == ComponentType::Morphable) {
            // Keeps the kinds of morph already made; the current kind is added to them at the end.
            if (const auto* old = entities.getComponent<components::MorphableComponent>(entity))
                static_cast<components::MorphableComponent&>(*copy).morphTypes = old->morphTypes;
        }
        // The old component goes after its values have been read above; pointers to it must not be
        // used past this point.
        if (entities.getComponent(entity, type) != nullptr)
            entities.removeComponent(entity, type);
        entities.addComponent(std::move(copy), entity);
    }
    // What the old form's base gave and the new one's lacks goes.
    const components::Blueprint* oldBase = previous != nullptr ? previous->fileRoot() : nullptr;
    // The new side falls back to the target itself when it has no file root, while an old form
    // without one skips the removal pass.
    const components::Blueprint* newBase = target.fileRoot() != nullptr ? target.fileRoot() : &target;
    if (oldBase != nullptr) {
        for (uint32_t index = 0; index < components::kComponentTypeCount; ++index) {
            const auto type = static_cast<ComponentType>(index);
            // A component that the old base did not supply stays, since the unit got it in some
            // other way.
            if (oldBase->component(type) == nullptr || newBase->component(type) != nullptr ||
                type == ComponentType::Position || type == ComponentType::Facing ||
                type == ComponentType::MoralePoints || type == ComponentType::BehaviourTree ||
                entities.getComponent(entity, type) == nullptr)
                continue;
            // The children must go first, because the links that name them disappear with the
            // component.
            if (type == ComponentType::ChildLinks)
                removeChildren(entities, entity);
            entities.removeComponent(entity, type);
        }
    }
    // Left until now, so that during both passes the entity still reports its old form;
    // mergeChildLinks is handed the new blueprint for that reason.
    entities.setBlueprint(entity, &target);
    if (auto* morphable = entities.getComponent<components::MorphableComponent>(entity)) {
        // Kinds 0 to 5 are accepted. A number outside that range is logged and not stored, but the
        // morph stands.
        if (kind >= 0 && kind < 6)
            morphable->morphTypes.insert(static_cast<MorphType>(kind));
        else
            logger_log(LOGGER_WARNING, "Unknown MorphType %d", kind);
        // Also cleared by a morph in another mode, so it describes the latest change only.
        morphable->leaderMorph = m_mode == kWithLeader;
    }
}

// Swaps in the new form's child links while keeping the units aboard and reusing the old form's
// parts where they fit. Passengers fill carrying slots in id order, permanent slots take the
// nearest old part of the right blueprint, and unused parts are destroyed before the spawner runs.
// With restoring set, links holds recorded ids, which are checked against the present before they
// are trusted.
void MorphAction::mergeChildLinks(BehaviourContext& context, uint32_t entity,
    std::unique_ptr<components::ChildLinksComponent> links, const components::Blueprint& blueprint, bool restoring) const
{
    auto& entities = context.entities;
    const auto* old = entities.getComponent<components::ChildLinksComponent>(entity);
    if (old == nullptr) {
        if (restoring) {
            // Recorded slots may name entities that have since gone and whose ids were taken.
            for (auto& link : links->links) {
                // An id in use now counts only if that entity names this unit as its parent; one
                // with another parent or none is cleared from the slot.
                const auto* parent = entities.getComponent<components::ParentLinkComponent>(link.entity);
                if (entities.exists(link.entity) && (parent == nullptr || parent->parent != entity))
                    link.entity = kNoEntity;
            }
        }
        entities.addComponent(std::move(links), entity);
        m_services.spawner.spawnChildren(entity, state::SpawnType::Morph, &blueprint);
        return;
    }
    // The units it carries, in id order, and its own parts with where they stood.
    struct Part {
        uint32_t id;
        ax::Vec3 mount;
        bool used = false;
    };
    std::vector<uint32_t> carried;
    std::vector<Part> parts;
    for (size_t slot = 0; slot < old->links.size(); ++slot) {
        const uint32_t child = old->links[slot].entity;
        if (child == kNoEntity || !entities.exists(child))
            continue;
        if (old->links[slot].permanent)
            parts.push_back({child, mountPosition(*old, slot)});
        else
            carried.push_back(child);
    }
    // Sorting makes the seating independent of the old slot order: units 42 and 17 are seated as
    // 17, then 42.
    std::sort(carried.begin(), carried.end());
    // Saved, along with the lists above, before the removal below invalidates old.
    const uint32_t leader = old->leader;
    entities.removeComponent(entity, ComponentType::ChildLinks);
    entities.addComponent(std::move(links), entity);
    auto& merged = *entities.getComponent<components::ChildLinksComponent>(entity);

    const components::Blueprint* source = childSource(blueprint);
    auto nextCarried = carried.begin();
    // Its leader stays its leader while it still carries him; a recorded one who has left is none.
    merged.leader = std::find(carried.begin(), carried.end(), leader) != carried.end() ? leader : kNoEntity;
    for (size_t slot = 0; slot < merged.links.size(); ++slot) {
        components::ChildLink& link = merged.links[slot];
        if (!link.permanent) {
            // A carrying slot takes the next carried unit; the rest stay empty rather than name
            // units that left long ago.
            link.entity = nextCarried != carried.end() ? *nextCarried++ : kNoEntity;
            continue;
        }
        // In a fresh form a slot that already names a live entity is kept. When restoring, the
        // recorded ids are matched again, since the parts may have changed since they were
        // recorded.
        if (!restoring && entities.exists(link.entity))
            continue;
        // The slot's expected blueprint name limits the search, so a part is reused only for a
        // slot of its own kind.
        const std::string wanted = slotBlueprint(source, slot);
        const ax::Vec3 mount = mountPosition(merged, slot);
        Part* nearest = nullptr;
        float nearestDistance = 0.0f;
        for (Part& part : parts) {
            const components::Blueprint* own = entities.getBlueprint(part.id);
            if (part.used || own == nullptr || own->name() != wanted)
                continue;
            const float distance = part.mount.distance(mount);
            // Equal distances go to the lower id, which keeps the result repeatable: with parts 9
            // and 7 both 1 away from the slot, 7 is taken.
            if (nearest == nullptr || distance < nearestDistance || (distance == nearestDistance && part.id < nearest->id)) {
                nearest = &part;
                nearestDistance = distance;
            }
        }
        if (nearest == nullptr) {
            // Never leave a slot naming an entity that is not this unit's part.
            if (entities.exists(link.entity))
                link.entity = kNoEntity;
            continue;
        }
        // Marked so that no later slot takes the same part, and so that the clean-up below spares
        // it.
        nearest->used = true;
        link.entity = nearest->id;
        // A recorded list may name this part in another slot. If slots 0 and 1 were recorded as 7
        // and 8 and slot 0 now takes 8, slot 1 is cleared so that 8 is not listed twice, and it is
        // matched again on its own turn.
        if (restoring) {
            for (size_t other = 0; other < merged.links.size(); ++other) {
                if (other != slot && merged.links[other].entity == nearest->id)
                    merged.links[other].entity = kNoEntity;
            }
        }
    }
    // A form with fewer carrying slots than units aboard (a script's form nothing could widen)
    // still lists every unit aboard: a unit left out would keep naming this one as its parent
    // while this one no longer knows it, and go neither with it nor on its own.
    for (; nextCarried != carried.end(); ++nextCarried) {
        components::ChildLink aboard;
        aboard.entity = *nextCarried;
        aboard.permanent = false;
        merged.links.push_back(aboard);
    }
    // Runs after the slots have had their pick, since a part passed over by one may suit a later
    // one. Passengers are not in this list and are not destroyed here.
    for (const Part& part : parts) {
        if (!part.used && entities.exists(part.id))
            entities.destroyEntity(part.id, 3);
    }
    // The blueprint is passed explicitly because both apply and restore set the entity's own only
    // after this call.
    m_services.spawner.spawnChildren(entity, state::SpawnType::Morph, &blueprint);
}

// Puts the recorded components back and reports whether there were any. Taking them hands over
// ownership, so they are moved into the entity and not cloned. In contrast to apply, morale and
// hit points are not merged with present values but return as recorded.
bool MorphAction::restore(BehaviourContext& context, uint32_t entity, const components::Blueprint& blueprint) const
{
    auto& entities = context.entities;
    auto recorded = context.records.takeSnapshotComponents();
    // An empty record leaves the entity untouched, so the caller can still apply the blueprint.
    if (std::none_of(recorded.begin(), recorded.end(), [](const auto& component) { return component != nullptr; }))
        return false;
    for (uint32_t index = 0; index < components::kComponentTypeCount; ++index) {
        const auto type = static_cast<ComponentType>(index);
        std::unique_ptr<components::Component>& component = recorded[index];
        // Where the unit stands and faces now stays.
        if (type == ComponentType::Position || type == ComponentType::Facing)
            continue;
        if (type == ComponentType::BehaviourTree) {
            // Without a recorded tree the present one stays; in contrast to other types, it is not
            // removed.
            if (component != nullptr)
                context.treeSystem.replaceComponent(entity, std::unique_ptr<components::BehaviourTreeComponent>(
                    static_cast<components::BehaviourTreeComponent*>(component.release())));
            continue;
        }
        if (type == ComponentType::Mobility && component != nullptr) {
            // Movement made since the record was taken still counts, so changing back does not
            // return it.
            if (const auto* now = entities.getComponent<components::MobilityComponent>(entity))
                static_cast<components::MobilityComponent&>(*component).moved = now->moved;
        }
        if (type == ComponentType::ChildLinks) {
            if (component == nullptr) {
                // The form it returns to has no passengers or parts: those it has now go.
                if (entities.getComponent<components::ChildLinksComponent>(entity) != nullptr) {
                    // Children are destroyed before the component that lists them is removed.
                    removeChildren(entities, entity);
                    entities.removeComponent(entity, type);
                }
            } else {
                // The recorded links cannot simply be put back, as passengers and parts may have
                // changed since; the last argument asks for their ids to be checked.
                mergeChildLinks(context, entity,
                    std::unique_ptr<components::ChildLinksComponent>(
                        static_cast<components::ChildLinksComponent*>(component.release())),
                    blueprint, true);
            }
            continue;
        }
        // A type with no recorded component is removed and not replaced, so what the unit gained
        // in the other form does not remain.
        if (entities.getComponent(entity, type) != nullptr)
            entities.removeComponent(entity, type);
        if (component != nullptr)
            entities.addComponent(std::move(component), entity);
    }
    // A recorded draw component can come back with its changed flag unset, so both are marked
    // after the loop.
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
    // The shared pointer is copied first, which keeps the order alive after the tree lets go of
    // it. The tree's order is dropped even if it turns out not to be a Plan order.
    const std::shared_ptr<orders::Order> order = tree.currentOrder;
    tree.currentOrder.reset();
    if (!order || order->getType() != orders::OrderType::Plan || context.world == nullptr)
        return NodeResult::Failed;
    const auto& plan = static_cast<const orders::PlanOrder&>(*order);
    // The plan belongs to the entity named in the order, which need not be the one running this
    // node; the event below names the latter.
    auto* component = context.entities.getComponent<components::PlanComponent>(plan.getEntity());
    if (component == nullptr)
        return NodeResult::Failed;
    for (auto& entry : component->planned) {
        // Rewrites the first entry for the ordered turn and adds none. With turns 3, 4 and 5
        // planned, an order for 4 changes the second entry, while one for 6 falls through and
        // fails.
        if (entry.turn == plan.getTurn()) {
            entry.hex = plan.getHex();
            context.events.fire(EventData::make(EventTypeId::Plan, entity));
            return NodeResult::Succeeded;
        }
    }
    return NodeResult::Failed;
}

} // namespace behaviours
