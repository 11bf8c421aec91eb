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
#include <string_view>
#include <utility>

namespace state {

namespace {

// Only the newest normal identifiers are handed out again after their entity goes.
constexpr EntityID kReusedNormalIds = 0xBFFF0000u;

bool isNormal(EntityID id) { return id >= kFirstNormalId && id < kFirstTransientId; }
bool isTransient(EntityID id) { return id >= kFirstTransientId && id != kNoEntity; }

} // namespace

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
    m_records.emplace(id, EntityRecord{});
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
    if (id >= kFirstNormalId && (spawnType == 0 || spawnType == 2 || spawnType == 4 || spawnType == 7)) {
        logger_log(LOGGER_WARNING,
            "Tried to create entity with manually-assigned ID %u, which is greater than or equal to the limit (%u).", id,
            kFirstNormalId);
        return false;
    }
    m_records.emplace(id, EntityRecord{});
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
    if (!m_components[index].try_emplace(id, std::move(component)).second)
        logger_log(LOGGER_WARNING, "Entity %u already has a %s", id, components::componentTypeName(type));
    m_records[id].mask |= components::componentBit(type);
    if (type == components::ComponentType::Position)
        markPositionsDirty();
}

void EntityManager::addDraftComponents(components::DraftEntity& draft, EntityID id)
{
    // As addComponent for each, but the entity's record is looked up once, not once a component:
    // a state load adds some twenty components to each of thousands of entities.
    uint64_t added = 0;
    for (uint32_t t = 0; t < components::kComponentTypeCount; ++t) {
        std::unique_ptr<components::Component> component = draft.take(static_cast<components::ComponentType>(t));
        if (!component)
            continue;
        const components::ComponentType type = component->type();
        if (static_cast<uint32_t>(type) != t) {
            addComponent(std::move(component), id);
            continue;
        }
        if (!m_components[t].try_emplace(id, std::move(component)).second)
            logger_log(LOGGER_WARNING, "Entity %u already has a %s", id, components::componentTypeName(type));
        added |= components::componentBit(type);
    }
    if (added == 0)
        return;
    m_records[id].mask |= added;
    if ((added & components::componentBit(components::ComponentType::Position)) != 0)
        markPositionsDirty();
}

void EntityManager::retire(std::unique_ptr<components::Component>& component)
{
    if (m_holds > 0)
        m_retired.push_back(std::move(component));
    else
        component.reset();
}

void EntityManager::releaseRemovedComponents()
{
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
    retire(found->second);
    m_components[index].erase(found);
    const auto record = m_records.find(id);
    if (record != m_records.end())
        record->second.mask &= ~components::componentBit(type);
    if (type == components::ComponentType::Position)
        markPositionsDirty();
}

void EntityManager::destroyEntity(EntityID id, int reason)
{
    const auto record = m_records.find(id);
    if (record == m_records.end())
        return;
    // Links read from a save may form a loop; an entity already on its way out is not entered again.
    if (std::find(m_destroying.begin(), m_destroying.end(), id) != m_destroying.end())
        return;
    m_destroying.push_back(id);

    if (record->second.mask & components::componentBit(components::ComponentType::ChildLinks)) {
        // Copied: destroying a child may not touch this list, but the map it lives in changes.
        std::vector<EntityID> children;
        if (const auto* links = getComponent<components::ChildLinksComponent>(id))
            for (const components::ChildLink& link : links->links)
                children.push_back(link.entity);
        for (EntityID child : children)
            destroyEntity(child, reason);
    }
    if (m_systems != nullptr)
        m_systems->entityWillBeRemoved(id, reason);
    for (ComponentMap& map : m_components) {
        const auto found = map.find(id);
        if (found == map.end())
            continue;
        retire(found->second);
        map.erase(found);
    }
    m_records.erase(id);
    ++m_removals;
    m_destroying.pop_back();

    if (id >= kReusedNormalIds && id < kFirstTransientId && m_nextNormalId == id + 1) {
        EntityID largest = 0;
        for (const auto& [other, otherRecord] : m_records)
            if (isNormal(other))
                largest = std::max(largest, other);
        m_nextNormalId = largest == 0 ? kFirstNormalId : largest + 1;
    } else if (isTransient(id) && m_nextTransientId == id + 1) {
        EntityID largest = 0;
        for (const auto& [other, otherRecord] : m_records)
            if (isTransient(other))
                largest = std::max(largest, other);
        m_nextTransientId = largest == 0 ? kFirstTransientId : largest + 1;
    }
    markPositionsDirty();
    if (m_systems != nullptr)
        m_systems->entityRemoved(id);
}

void EntityManager::clear()
{
    if (m_systems != nullptr)
        m_systems->clear();
    // Deleting a component waits on its memory, cold by now. The components a few nodes ahead
    // are fetched while the current one is deleted, so their misses overlap.
    constexpr size_t kAhead = 4;
    for (ComponentMap& map : m_components) {
        auto ahead = map.begin();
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
    ++m_removals;
    markPositionsDirty();
    m_nextNormalId = kFirstNormalId;
    m_nextTransientId = kFirstTransientId;
}

bool EntityManager::hasComponents(EntityID id, uint64_t mask) const
{
    const auto record = m_records.find(id);
    return record != m_records.end() && (record->second.mask & mask) == mask;
}

bool EntityManager::hasAnyComponent(EntityID id, uint64_t mask) const
{
    const auto record = m_records.find(id);
    return record != m_records.end() && (record->second.mask & mask) != 0;
}

bool EntityManager::lacksComponents(EntityID id, uint64_t mask) const
{
    const auto record = m_records.find(id);
    return record == m_records.end() || (record->second.mask & mask) == 0;
}

components::Component* EntityManager::getComponent(EntityID id, components::ComponentType type) const
{
    const auto index = static_cast<uint32_t>(type);
    if (index >= components::kComponentTypeCount)
        return nullptr;
    const auto it = m_components[index].find(id);
    return it == m_components[index].end() ? nullptr : it->second.get();
}

const EntityManager::ComponentMap& EntityManager::componentsOfType(components::ComponentType type) const
{
    static const ComponentMap kEmpty;
    const auto index = static_cast<uint32_t>(type);
    return index < components::kComponentTypeCount ? m_components[index] : kEmpty;
}

std::vector<EntityID> EntityManager::holdersInIdOrder(components::ComponentType type) const
{
    std::vector<EntityID> ids;
    const ComponentMap& holders = componentsOfType(type);
    ids.reserve(holders.size());
    for (const auto& entry : holders)
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    return ids;
}

EntityID EntityManager::firstHolder(components::ComponentType type) const
{
    EntityID first = kNoEntity;
    bool found = false;
    for (const auto& [id, component] : componentsOfType(type)) {
        if (!found || id < first) {
            first = id;
            found = true;
        }
    }
    return first;
}

components::ActionPointsComponent* EntityManager::getSideActionPoints(uint32_t side) const
{
    EntityID found = kNoEntity;
    components::ActionPointsComponent* points = nullptr;
    for (const auto& [id, component] : componentsOfType(components::ComponentType::ActionPoints)) {
        const auto* allegiance = getComponent<components::AllegianceComponent>(id);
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
    for (const auto& [id, record] : m_records)
        ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

void EntityManager::setBlueprint(EntityID id, const components::Blueprint* blueprint)
{
    const auto record = m_records.find(id);
    if (record != m_records.end())
        record->second.blueprint = blueprint == nullptr ? nullptr : blueprint->fileRoot();
}

const components::Blueprint* EntityManager::getBlueprint(EntityID id) const
{
    const auto record = m_records.find(id);
    return record == m_records.end() ? nullptr : record->second.blueprint;
}

void EntityManager::notifyEntityMorphed(EntityID id)
{
    if (m_systems != nullptr)
        m_systems->entityMorphed(id);
}

void EntityManager::attachWorld(const staticmodel::World& world)
{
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

namespace entity_manager {

// Positions of identifiers in a list, by open addressing: built once for a walk that would
// otherwise ask the store's maps once per component.
class IdIndex {
public:
    static constexpr uint32_t kAbsent = 0xFFFFFFFFu;

    template <typename List, typename IdOf>
    IdIndex(const List& list, IdOf idOf)
    {
        size_t capacity = 16;
        while (capacity < list.size() * 2)
            capacity *= 2;
        m_mask = capacity - 1;
        m_slots.assign(capacity, Slot{0, kAbsent});
        for (size_t i = 0; i < list.size(); ++i) {
            const EntityID id = idOf(list[i]);
            size_t slot = start(id);
            while (m_slots[slot].position != kAbsent && m_slots[slot].id != id)
                slot = (slot + 1) & m_mask;
            m_slots[slot] = {id, static_cast<uint32_t>(i)};
        }
    }
    // The position of `id` in the list, or kAbsent.
    uint32_t find(EntityID id) const
    {
        for (size_t slot = start(id);; slot = (slot + 1) & m_mask) {
            const Slot& entry = m_slots[slot];
            if (entry.position == kAbsent || entry.id == id)
                return entry.position;
        }
    }

private:
    struct Slot {
        EntityID id;
        uint32_t position;
    };
    size_t start(EntityID id) const { return (static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull >> 32) & m_mask; }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
};

} // namespace entity_manager

void EntityManager::writeEntities(vdl::utils::JsonWriter& writer) const
{
    // Entities in ascending identifier order, with what the writing needs of their records
    // copied out, so no record is visited twice.
    struct Entry {
        EntityID id;
        uint64_t mask;
        const components::Blueprint* blueprint;
    };
    std::vector<Entry> entities;
    entities.reserve(m_records.size());
    // Bucket by bucket rather than along the map's one list of nodes: the buckets' chains are
    // independent, so their cache misses overlap instead of coming one after another.
    for (size_t bucket = 0; bucket < m_records.bucket_count(); ++bucket)
        for (auto it = m_records.begin(bucket); it != m_records.end(bucket); ++it)
            entities.push_back({it->first, it->second.mask, it->second.blueprint});
    std::sort(entities.begin(), entities.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });

    // Saving waits on memory more than it computes. Rather than one hash look-up per component
    // (a cache miss each), every type's map is walked once along its nodes, which lie together,
    // and each component is put in a table where an entity's components follow one another in
    // type order. Then the next entity's components are fetched while the current one is written.
    static const auto typeNames = [] {
        std::array<std::string_view, components::kComponentTypeCount> names;
        for (uint32_t t = 0; t < components::kComponentTypeCount; ++t)
            names[t] = components::componentTypeName(static_cast<components::ComponentType>(t));
        return names;
    }();
    std::vector<uint32_t> firstPart(entities.size() + 1, 0);
    for (size_t i = 0; i < entities.size(); ++i)
        firstPart[i + 1] = firstPart[i] + static_cast<uint32_t>(std::popcount(entities[i].mask));
    std::vector<const components::Component*> parts(firstPart.back(), nullptr);
    // Types are walked in ascending order, so each entity's components arrive in type order.
    std::vector<uint32_t> filled(firstPart.begin(), firstPart.end() - 1);
    const entity_manager::IdIndex index(entities, [](const Entry& entry) { return entry.id; });
    for (uint32_t t = 0; t < components::kComponentTypeCount; ++t) {
        const uint64_t bit = uint64_t{1} << t;
        for (const auto& [id, component] : m_components[t]) {
            const uint32_t i = index.find(id);
            if (i != entity_manager::IdIndex::kAbsent && (entities[i].mask & bit) != 0 && filled[i] < firstPart[i + 1])
                parts[filled[i]++] = component.get();
        }
    }
    // An entity whose mask names a component its map lacks would have the rest of its slots
    // shifted: its slots are looked up one by one instead (null where the component is missing).
    for (size_t i = 0; i < entities.size(); ++i) {
        if (filled[i] == firstPart[i + 1])
            continue;
        uint32_t p = firstPart[i];
        for (uint64_t mask = entities[i].mask; mask != 0; mask &= mask - 1)
            parts[p++] = getComponent(entities[i].id, static_cast<components::ComponentType>(std::countr_zero(mask)));
    }
    const auto fetch = [&](size_t i) {
        for (uint32_t p = firstPart[i]; p < firstPart[i + 1]; ++p)
            __builtin_prefetch(parts[p]);
    };
    if (!entities.empty())
        fetch(0);
    for (size_t i = 0; i < entities.size(); ++i) {
        if (i + 1 < entities.size())
            fetch(i + 1);
        const auto [id, entityMask, blueprint] = entities[i];
        writer.uint32(id);
        writer.startObject();
        if (blueprint != nullptr) {
            writer.key("blueprint");
            writer.string(blueprint->name());
        }
        uint32_t p = firstPart[i];
        for (uint64_t mask = entityMask; mask != 0; mask &= mask - 1, ++p) {
            const auto t = static_cast<uint32_t>(std::countr_zero(mask));
            const auto type = static_cast<components::ComponentType>(t);
            const components::Component* component = parts[p];
            if (component == nullptr)
                continue;
            if (blueprint != nullptr) {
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
    return counter && counter->stage == components::TurnCounterStage::Over;
}

const scripting::TriggerVariables* EntityManager::triggerVariables() const
{
    const auto* script = getComponent<components::ScriptComponent>(firstHolder(components::ComponentType::ScriptUI));
    return script ? &script->triggerVariables : nullptr;
}

} // namespace state
