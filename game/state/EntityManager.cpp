/*
 * Keeps each component in two places that must change together: a per-type map that owns it, and a
 * per-entity record whose mask and slots give direct lookup. Adding and removing update both, then
 * mark the type's cached sorted holder list stale and, for Position, the position index dirty.
 * Destroying an entity works depth first through its child links, notifies the systems before and
 * after, and may wind the identifier counter back. Saving walks the records in ascending order and
 * writes what differs from each blueprint.
 */
#include "state/EntityManager.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/ComponentFactory.h"
#include "components/DraftEntity.h"
#include "components/EntityFactory.h"
#include "components/ScriptComponent.h"
#include "components/TurnCounterComponent.h"
#include "state/EntityListener.h"
#include "state/PositionListener.h"
#include "state/TurnCounter.h"
#include "utils/JsonWriter.h"
#include "utils/Log.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <string_view>
#include <utility>

namespace state {

namespace {

// Only the newest normal identifiers are handed out again after their entity goes.
constexpr EntityID kReusedNormalIds = 0xBFFF0000u;

// Identifiers below 0x80000000 are neither normal nor transient, so they never move an automatic
// counter.
bool isNormal(EntityID id) { return id >= kFirstNormalId && id < kFirstTransientId; }
bool isTransient(EntityID id) { return id >= kFirstTransientId && id != kNoEntity; }

} // namespace

// Only the addresses are kept, so both objects must stay alive for as long as the store may call
// them.
EntityManager::EntityManager(EntityListener& systems, EntityFactory& entityFactory)
    : m_systems(&systems)
    , m_entityFactory(&entityFactory)
{
}

EntityManager::EntityManager() = default;
EntityManager::~EntityManager() = default;

std::array<EntityManager::ComponentMap, components::kComponentTypeCount> EntityManager::makeComponentMaps(
    NodePools& pools)
{
    // Each map must receive its pool at construction, because a polymorphic allocator does not
    // follow a later assignment. The maps keep the pools' addresses, so the pools have to be
    // declared before the maps and destroyed after them.
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return std::array<ComponentMap, sizeof...(I)>{ComponentMap(&pools[I])...};
    }(std::make_index_sequence<components::kComponentTypeCount>());
}

void EntityManager::markPositionsDirty()
{
    if (m_positions != nullptr)
        m_positions->markDirty();
}

EntityID EntityManager::createEntity(bool transient)
{
    EntityID id;
    if (transient) {
        // Tested before the increment: once 0xFFFFFFFE has been handed out the counter equals
        // kNoEntity, and one more step would wrap it to 0.
        if (m_nextTransientId == kNoEntity) {
            logger_log(LOGGER_ERROR, "Ran out of transient auto-assigned entity IDs!");
            return kNoEntity;
        }
        id = m_nextTransientId++;
    } else {
        if (m_nextNormalId >= kFirstTransientId) {
            logger_log(LOGGER_ERROR, "Ran out of normal auto-assigned entity IDs!");
            return kNoEntity;
        }
        id = m_nextNormalId++;
    }
    // The empty record is what makes the entity exist; `exists` looks at records, not at
    // components.
    m_records.findOrAdd(id);
    return id;
}

bool EntityManager::createEntityWithId(EntityID id, int spawnType)
{
    if (id == kNoEntity) {
        logger_log(LOGGER_WARNING, "Tried to create entity with sentinel value (used to mean \"none\")");
        return false;
    }
    if (exists(id)) {
        logger_log(LOGGER_WARNING, "There is already an entity with the ID %u", id);
        return false;
    }
    // With spawn type 2, for example, 0x7FFFFFFF is accepted and 0x80000000 is refused; with spawn
    // type 1 both are accepted.
    if (id >= kFirstNormalId && (spawnType == 0 || spawnType == 2 || spawnType == 4 || spawnType == 7)) {
        logger_log(LOGGER_WARNING,
            "Tried to create entity with manually-assigned ID %u, which is greater than or equal to the limit (%u).", id,
            kFirstNormalId);
        return false;
    }
    m_records.findOrAdd(id);
    // The counter of the range stays above every identifier taken by hand, or `createEntity` could
    // return one in use. Taking 0x80000010 while the counter is at 0x80000000 moves it to
    // 0x80000011; a lower identifier than the counter leaves it alone.
    if (isNormal(id))
        m_nextNormalId = std::max(m_nextNormalId, id + 1);
    else if (isTransient(id))
        m_nextTransientId = std::max(m_nextTransientId, id + 1);
    return true;
}

void EntityManager::addComponent(std::unique_ptr<components::Component> component, EntityID id)
{
    if (!component)
        return;
    const components::ComponentType type = component->type();
    const auto index = static_cast<uint32_t>(type);
    if (index >= components::kComponentTypeCount) {
        logger_log(LOGGER_WARNING, "Entity %u already has a %s", id, components::componentTypeName(type));
        return;
    }
    EntityRecord& record = m_records.findOrAdd(id);
    // When the key is already there, `try_emplace` does not move from `component`, so the newcomer
    // is deleted on return and `slot` refers to the component already stored. The slot and mask
    // writes below then only repeat what the record holds.
    const auto [slot, added] = m_components[index].try_emplace(id, std::move(component));
    if (!added)
        logger_log(LOGGER_WARNING, "Entity %u already has a %s", id, components::componentTypeName(type));
    else
        holdersChanged(components::componentBit(type));
    record.components[index] = slot->second.get();
    record.mask |= components::componentBit(type);
    if (type == components::ComponentType::Position)
        markPositionsDirty();
}

void EntityManager::addDraftComponents(components::DraftEntity& draft, EntityID id)
{
    // As addComponent for each, but the entity's record is looked up once, not once a component:
    // a state load adds some twenty components to each of thousands of entities.
    uint64_t added = 0;
    EntityRecord* record = nullptr;
    for (uint32_t t = 0; t < components::kComponentTypeCount; ++t) {
        std::unique_ptr<components::Component> component = draft.take(static_cast<components::ComponentType>(t));
        if (!component)
            continue;
        const components::ComponentType type = component->type();
        // A component filed under another type's slot goes to the map of its own type. That call
        // works on the record table itself, so the cached pointer is dropped and looked up again
        // for the next component.
        if (static_cast<uint32_t>(type) != t) {
            addComponent(std::move(component), id);
            record = nullptr;
            continue;
        }
        if (record == nullptr)
            record = &m_records.findOrAdd(id);
        const auto [slot, stored] = m_components[t].try_emplace(id, std::move(component));
        if (!stored)
            logger_log(LOGGER_WARNING, "Entity %u already has a %s", id, components::componentTypeName(type));
        record->components[t] = slot->second.get();
        added |= components::componentBit(type);
    }
    if (added == 0)
        return;
    // The slots were filled in the loop but the mask bits follow only here, in one step: types 0
    // and 3 give `added` = 9. The record is looked up again because the mismatch branch may have
    // left the pointer null.
    holdersChanged(added);
    record = &m_records.findOrAdd(id);
    record->mask |= added;
    if ((added & components::componentBit(components::ComponentType::Position)) != 0)
        markPositionsDirty();
}

// Leaves the caller's pointer null either way, while the map entry itself remains; the caller
// still has to erase it.
void EntityManager::retire(std::unique_ptr<components::Component>& component)
{
    if (m_holds > 0)
        m_retired.push_back(std::move(component));
    else
        component.reset();
}

void EntityManager::releaseRemovedComponents()
{
    // With two holds, the first release only lowers the count to 1 and the second deletes the kept
    // components. A release without a hold does nothing, so the count cannot go negative.
    if (m_holds > 0 && --m_holds == 0)
        m_retired.clear();
}

void EntityManager::removeComponent(EntityID id, components::ComponentType type)
{
    const auto index = static_cast<uint32_t>(type);
    if (index >= components::kComponentTypeCount)
        return;
    const auto found = m_components[index].find(id);
    if (found == m_components[index].end())
        return;
    // Must come before the erase, which would otherwise delete the component at once even during a
    // hold.
    retire(found->second);
    m_components[index].erase(found);
    // The record survives even when its mask becomes 0: the entity still exists, and `removals`
    // does not count this.
    if (EntityRecord* record = m_records.find(id)) {
        record->mask &= ~components::componentBit(type);
        record->components[index] = nullptr;
    }
    holdersChanged(components::componentBit(type));
    if (type == components::ComponentType::Position)
        markPositionsDirty();
}

void EntityManager::destroyEntity(EntityID id, int reason)
{
    if (!exists(id))
        return;
    // Links read from a save may form a loop; an entity already on its way out is not entered again.
    if (std::find(m_destroying.begin(), m_destroying.end(), id) != m_destroying.end())
        return;
    // Entered before the children are visited, so a loop such as 5 to 9 and back to 5 stops at the
    // second 5. Nested calls push and pop in pairs, which is why `pop_back` below takes off this
    // same identifier.
    m_destroying.push_back(id);

    if (hasComponents(id, components::componentBit(components::ComponentType::ChildLinks))) {
        // Copied: destroying a child may not touch this list, but the map it lives in changes.
        std::vector<EntityID> children;
        if (const auto* links = getComponent<components::ChildLinksComponent>(id))
            for (const components::ChildLink& link : links->links)
                children.push_back(link.entity);
        for (EntityID child : children)
            destroyEntity(child, reason);
    }
    // At this point the children are already gone, but this entity's own components and record can
    // still be read.
    if (m_systems != nullptr)
        m_systems->entityWillBeRemoved(id, reason);
    // The systems may have added or removed components: the record says which are there now.
    if (EntityRecord* record = m_records.find(id)) {
        // `mask & (mask - 1)` drops the lowest set bit, so a mask of binary 10100 visits type 2,
        // then type 4, and ends.
        for (uint64_t mask = record->mask; mask != 0; mask &= mask - 1) {
            ComponentMap& map = m_components[std::countr_zero(mask)];
            const auto found = map.find(id);
            if (found == map.end())
                continue;
            retire(found->second);
            map.erase(found);
        }
        // Reads the mask out of the record, so it has to precede the erase.
        holdersChanged(record->mask);
        m_records.erase(id);
    }
    ++m_removals;
    m_destroying.pop_back();

    // Winds back only when the newest identifier goes. If 0xBFFF0005 is destroyed with the counter
    // at 0xBFFF0006 and the largest left is 0xBFFF0002, the counter becomes 0xBFFF0003. Normal
    // identifiers below 0xBFFF0000 are not wound back, while transient ones are over their whole
    // range.
    if (id >= kReusedNormalIds && id < kFirstTransientId && m_nextNormalId == id + 1) {
        const std::optional<EntityID> largest = m_records.largestInRangeOf(id);
        m_nextNormalId = largest ? *largest + 1 : kFirstNormalId;
    } else if (isTransient(id) && m_nextTransientId == id + 1) {
        const std::optional<EntityID> largest = m_records.largestInRangeOf(id);
        m_nextTransientId = largest ? *largest + 1 : kFirstTransientId;
    }
    // Both notices come after the record is erased, so `exists(id)` is already false for the
    // listeners, and the identifier may already be free for `createEntity` to use again.
    if (m_positions != nullptr)
        m_positions->entityDestroyed(id);
    if (m_systems != nullptr)
        m_systems->entityRemoved(id);
}

void EntityManager::clear()
{
    // The systems are told once, while everything is still stored; no notice per entity follows.
    if (m_systems != nullptr)
        m_systems->clear();
    // Deleting a component waits on its memory, cold by now. The components a few nodes ahead
    // are fetched while the current one is deleted, so their misses overlap.
    constexpr size_t kAhead = 4;
    for (ComponentMap& map : m_components) {
        auto ahead = map.begin();
        // Starts the window of four components; the loop below then moves `ahead` on by one for
        // each component it retires.
        for (size_t i = 0; i < kAhead && ahead != map.end(); ++i, ++ahead)
            __builtin_prefetch(ahead->second.get());
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (ahead != map.end()) {
                __builtin_prefetch(ahead->second.get());
                ++ahead;
            }
            retire(it->second);
        }
        map.clear();
    }
    m_records.clear();
    holdersChanged(~uint64_t{0});
    ++m_removals;
    markPositionsDirty();
    // Identifiers start over, so one remembered from before `clear` may later name a different
    // entity.
    m_nextNormalId = kFirstNormalId;
    m_nextTransientId = kFirstTransientId;
}

const EntityManager::ComponentMap& EntityManager::componentsOfType(components::ComponentType type) const
{
    // Static, so that the reference returned for an out-of-range type stays valid.
    static const ComponentMap kEmpty;
    const auto index = static_cast<uint32_t>(type);
    return index < components::kComponentTypeCount ? m_components[index] : kEmpty;
}

std::vector<EntityID> EntityManager::holdersInIdOrder(components::ComponentType type) const
{
    const auto index = static_cast<uint32_t>(type);
    if (index >= components::kComponentTypeCount)
        return {};
    // Returns a copy, so a caller may add or remove holders while walking it.
    return sortedHolders(index);
}

const std::vector<EntityID>& EntityManager::sortedHolders(uint32_t index) const
{
    const uint64_t bit = uint64_t{1} << index;
    std::vector<EntityID>& ids = m_sortedHolders[index];
    // A const call may still rewrite the cached list. The returned reference shows the order only
    // until holders of this type change and the list is sorted again.
    if ((m_sortedHoldersCurrent & bit) == 0) {
        const ComponentMap& holders = m_components[index];
        ids.clear();
        ids.reserve(holders.size());
        for (const auto& entry : holders)
            ids.push_back(entry.first);
        std::sort(ids.begin(), ids.end());
        m_sortedHoldersCurrent |= bit;
    }
    return ids;
}

EntityID EntityManager::firstHolder(components::ComponentType type) const
{
    const auto index = static_cast<uint32_t>(type);
    if (index >= components::kComponentTypeCount)
        return kNoEntity;
    const std::vector<EntityID>& ids = sortedHolders(index);
    return ids.empty() ? kNoEntity : ids.front();
}

components::ActionPointsComponent* EntityManager::getSideActionPoints(uint32_t side) const
{
    EntityID found = kNoEntity;
    components::ActionPointsComponent* points = nullptr;
    for (const auto& [id, component] : componentsOfType(components::ComponentType::ActionPoints)) {
        const auto* allegiance = getComponent<components::AllegianceComponent>(id);
        // The map's order is undefined, so the lowest identifier is tracked by hand: of holders 7
        // and 3 on the same side, 3 wins whichever comes first.
        if (allegiance != nullptr && allegiance->side == side && (points == nullptr || id < found)) {
            found = id;
            points = static_cast<components::ActionPointsComponent*>(component.get());
        }
    }
    return points;
}

std::vector<EntityID> EntityManager::sortedIds() const
{
    std::vector<EntityID> ids;
    ids.reserve(m_records.size());
    m_records.forEachId([&](EntityID id) { ids.push_back(id); });
    // Without sparse identifiers the order `forEachId` gives is relied on as ascending, which
    // saves the sort.
    if (m_records.hasSparse())
        std::sort(ids.begin(), ids.end());
    return ids;
}

void EntityManager::setBlueprint(EntityID id, const components::Blueprint* blueprint)
{
    // Only the pointer is stored, so the blueprint must outlive its use here; passing null clears
    // it.
    if (EntityRecord* record = m_records.find(id))
        record->blueprint = blueprint == nullptr ? nullptr : blueprint->fileRoot();
}

const components::Blueprint* EntityManager::getBlueprint(EntityID id) const
{
    const EntityRecord* record = m_records.find(id);
    return record == nullptr ? nullptr : record->blueprint;
}

void EntityManager::notifyEntityMorphed(EntityID id)
{
    if (m_systems != nullptr)
        m_systems->entityMorphed(id);
}

void EntityManager::attachWorld(const staticmodel::World& world)
{
    // A position index set after this call is not given the World by `setPositionInfo`, so the
    // index has to be set first.
    m_world = &world;
    if (m_positions != nullptr)
        m_positions->attachWorld(world);
}

void EntityManager::detachWorld()
{
    m_world = nullptr;
    if (m_entityFactory != nullptr)
        m_entityFactory->clearContext();
    if (m_positions != nullptr)
        m_positions->detachWorld();
}

bool EntityManager::checkUnique(components::ComponentType type) const
{
    const ComponentMap& holders = componentsOfType(type);
    // One holder is not enough by itself: a single holder with the hand-written identifier 5 fails
    // too.
    if (holders.size() == 1) {
        if (isNormal(holders.begin()->first))
            return true;
        logger_log(LOGGER_WARNING, "Entity with component \"%s\" should have an auto-assigned ID.",
            components::componentTypeName(type));
        return false;
    }
    logger_log(LOGGER_WARNING, "Need exactly one \"%s\", but have %lu", components::componentTypeName(type),
        static_cast<unsigned long>(holders.size()));
    return false;
}

void EntityManager::writeEntities(vdl::utils::JsonWriter& writer) const
{
    // Entities in ascending identifier order, with their records.
    struct Entry {
        EntityID id;
        const EntityRecord* record;
    };
    // Holds pointers into the record table, so no entity may be created or removed until writing
    // ends.
    std::vector<Entry> entities;
    entities.reserve(m_records.size());
    m_records.forEachId([&](EntityID id) { entities.push_back({id, m_records.find(id)}); });
    if (m_records.hasSparse())
        std::sort(entities.begin(), entities.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });

    static const auto typeNames = [] {
        std::array<std::string_view, components::kComponentTypeCount> names;
        for (uint32_t t = 0; t < components::kComponentTypeCount; ++t)
            names[t] = components::componentTypeName(static_cast<components::ComponentType>(t));
        return names;
    }();
    // Saving waits on memory more than it computes: the next entity's components are fetched
    // while the current one is written, so their cache misses overlap the writing.
    const auto fetch = [&](size_t i) {
        const EntityRecord& record = *entities[i].record;
        for (uint64_t mask = record.mask; mask != 0; mask &= mask - 1)
            __builtin_prefetch(record.components[std::countr_zero(mask)]);
    };
    if (!entities.empty())
        fetch(0);
    for (size_t i = 0; i < entities.size(); ++i) {
        if (i + 1 < entities.size())
            fetch(i + 1);
        const EntityID id = entities[i].id;
        const EntityRecord& record = *entities[i].record;
        const components::Blueprint* blueprint = record.blueprint;
        // Identifier and object alternate in the array, as in 5,{...},9,{...}. An entity with
        // nothing to report still gets its object, so that it is not lost from the save.
        writer.uint32(id);
        writer.startObject();
        if (blueprint != nullptr) {
            writer.key("blueprint");
            writer.string(blueprint->name());
        }
        // Lowest bit first, so components appear in ascending type order whatever order they were
        // added in.
        for (uint64_t mask = record.mask; mask != 0; mask &= mask - 1) {
            const auto t = static_cast<uint32_t>(std::countr_zero(mask));
            const auto type = static_cast<components::ComponentType>(t);
            const components::Component* component = record.components[t];
            if (component == nullptr)
                continue;
            if (blueprint != nullptr) {
                // A component equal to the blueprint's is left out; without a blueprint, nothing
                // is left out on this ground.
                const components::Component* inherited = blueprint->component(type);
                if (inherited != nullptr && component->equals(*inherited))
                    continue;
            }
            // A key needs a value: a type without a factory cannot be written at all.
            const components::ComponentFactory* factory =
                m_entityFactory != nullptr ? m_entityFactory->factory(type) : nullptr;
            if (factory == nullptr)
                continue;
            writer.key(typeNames[t]);
            factory->write(*component, writer);
        }
        writer.endObject();
    }
}

// ---- What scripts read ----

bool EntityManager::hasTurnCounter() const
{
    return firstHolder(components::ComponentType::TurnCounter) != kNoEntity;
}

int32_t EntityManager::gameTurn() const
{
    // A result of 0 can also mean that there is no counter; `hasTurnCounter` tells the two apart.
    const auto* counter = turnCounter(*this);
    return counter ? counter->gameTurn : 0;
}

uint32_t EntityManager::phasingSide() const
{
    const auto* counter = turnCounter(*this);
    return counter ? counter->phasingSide : 0;
}

bool EntityManager::isGameOver() const
{
    const auto* counter = turnCounter(*this);
    // Without a turn counter the game counts as not over.
    return counter && counter->stage == components::TurnCounterStage::Over;
}

const scripting::TriggerVariables* EntityManager::triggerVariables() const
{
    // With no holder this looks up kNoEntity, which neither create method ever gives a record. The
    // pointer returned leads into the component itself, so it must not be kept past that
    // component's removal.
    const auto* script = getComponent<components::ScriptComponent>(firstHolder(components::ComponentType::ScriptUI));
    return script ? &script->triggerVariables : nullptr;
}

} // namespace state
