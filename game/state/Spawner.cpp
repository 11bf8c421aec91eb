/*
 * Completes entities after their components are in place. postLoad runs over a whole loaded state:
 * it creates missing permanent children first, then sets static pieces on the ground, then adjusts
 * weapon groups, and the later steps rely on the children being there. spawnChildren does the
 * first step for one entity and ties parent and child together through ChildLinks and ParentLink.
 * Entities are visited in ascending identifier order, so new identifiers are handed out in a
 * repeatable order.
 */
#include "state/Spawner.h"

#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <vector>

namespace state {

using components::ComponentType;

namespace {

// Holders of a type in ascending identifier order, so spawning does not depend on hash order.
std::vector<EntityID> sortedHolders(const EntityManager& entities, ComponentType type)
{
    std::vector<EntityID> ids;
    for (const auto& entry : entities.componentsOfType(type))
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

Spawner::Spawner(EntityManager& entities, components::BlueprintManager& blueprints, scripting::EventManager& events,
    const staticmodel::Mod& mod)
    : m_entities(entities)
    , m_blueprints(blueprints)
    , m_events(events)
    , m_mod(mod)
{
}

void Spawner::postLoad(SpawnType type, const staticmodel::World& world)
{
    // The identifiers are copied before the loop because spawning adds entities and components,
    // which would disturb an iteration over the live container.
    for (EntityID id : sortedHolders(m_entities, ComponentType::ChildLinks))
        spawnChildren(id, type, m_entities.getBlueprint(id));
    // Runs after the children are created, so a child that is a static piece is grounded too,
    // although it was given its parent's position.
    for (ComponentType staticPiece : {ComponentType::Cover, ComponentType::ControlPoint, ComponentType::Bridge}) {
        for (EntityID id : sortedHolders(m_entities, staticPiece))
            setOnGround(id, world);
    }
    if (!m_mod.mixedWeaponGroups()) {
        for (EntityID id : sortedHolders(m_entities, ComponentType::RangedWeapon)) {
            const auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(id);
            if (weapons->gc == 2)
                fixWeaponGroups(id);
        }
    }
}

void Spawner::setOnGround(EntityID id, const staticmodel::World& world)
{
    auto* position = m_entities.getComponent<components::PositionComponent>(id);
    if (position == nullptr)
        return;
    ax::Vec3& p = position->position;
    // Only z changes; the ground is sampled at the piece's own x and y.
    p.z = world.groundHeightAt(ax::Vec2{p.x, p.y}, staticmodel::HeightScale::MapUnits);
}

void Spawner::spawnChildren(EntityID parent, SpawnType type, const components::Blueprint* blueprint)
{
    if (blueprint == nullptr)
        return;
    const components::Blueprint* source = blueprint->fileRoot();
    if (source == nullptr)
        return;
    // A blueprint that lists no children of its own falls back to its parent's list, one level up
    // and no further.
    if (source->children().empty() && source->parent() != nullptr && !source->parent()->children().empty())
        source = source->parent();

    // Without a Position on the parent, the children get this default value.
    ax::Vec3 parentPosition;
    if (const auto* position = m_entities.getComponent<components::PositionComponent>(parent))
        parentPosition = position->position;
    auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent);
    if (links == nullptr)
        return;

    for (const auto& [index, childName] : source->children()) {
        // The blueprint's index must name an existing slot: with 2 links, index 2 is reported and
        // skipped, and the remaining children are still handled.
        if (index < 0 || static_cast<size_t>(index) >= links->links.size()) {
            logger_log(LOGGER_WARNING, "Entity %u: Blueprint '%s' expects childLink index %d, but only have %zu", parent,
                source->name().c_str(), index, links->links.size());
            continue;
        }
        components::ChildLink& link = links->links[static_cast<size_t>(index)];
        // A slot whose entity already exists is left alone, so a second call creates no duplicates
        // and children read from a saved game are kept.
        if (!link.permanent || m_entities.exists(link.entity))
            continue;
        if (childName.empty()) {
            logger_log(LOGGER_WARNING,
                "Entity %u (blueprint '%s'): Child link index %d is marked as permanent, but there is no child blueprint name to spawn!",
                parent, source->name().c_str(), index);
            continue;
        }
        const components::Blueprint* childBlueprint = m_blueprints.findBlueprint(childName, components::BlueprintManager::Warn::Yes);
        if (childBlueprint == nullptr)
            continue;
        // A slot may already name an identifier whose entity does not exist; the child is then
        // created under that number, so other references to it hold. An empty slot gets a fresh
        // identifier.
        EntityID child = link.entity;
        if (child == kNoEntity) {
            child = m_entities.createEntity(false);
        } else if (!m_entities.createEntityWithId(child, static_cast<int>(type))) {
            child = kNoEntity;
        }
        if (child == kNoEntity) {
            logger_log(LOGGER_WARNING, "Entity %u: could not create the child of link index %d", parent, index);
            continue;
        }
        m_entities.setBlueprint(child, childBlueprint);
        for (uint32_t t = 0; t < components::kComponentTypeCount; ++t) {
            const components::Component* component = childBlueprint->component(static_cast<ComponentType>(t));
            if (component == nullptr)
                continue;
            // Each child gets its own copies, as the blueprint's components are shared by every
            // entity made from it.
            std::unique_ptr<components::Component> copy = component->clone();
            if (copy->type() == ComponentType::Position)
                static_cast<components::PositionComponent&>(*copy).position = parentPosition;
            m_entities.addComponent(std::move(copy), child);
        }
        // Adding components may have moved the parent's link storage: look the slot up again.
        links = m_entities.getComponent<components::ChildLinksComponent>(parent);
        links->links[static_cast<size_t>(index)].entity = child;
        auto parentLink = std::make_unique<components::ParentLinkComponent>();
        parentLink->parent = parent;
        // The child's blueprint may have brought a ParentLink of its own, which must go before the
        // link to this parent is added.
        m_entities.removeComponent(child, ComponentType::ParentLink);
        m_entities.addComponent(std::move(parentLink), child);
        // Fired last, when the child has its components and both links, so a listener finds it
        // complete.
        if (type == SpawnType::Morph)
            m_events.fire(scripting::EventData::make(scripting::EventTypeId::SpawnedOnMorph, uint32_t{child}));
    }
}

void Spawner::fixWeaponGroups(EntityID id)
{
    // The entity's own weapons are not touched here; only those of its permanent children are
    // changed, and an entity without ChildLinks is left as it is.
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
    if (links == nullptr)
        return;
    for (const components::ChildLink& link : links->links) {
        if (!link.permanent)
            continue;
        if (auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(link.entity)) {
            for (auto& weapon : weapons->links)
                weapon.g = 1;
        }
    }
}

} // namespace state
