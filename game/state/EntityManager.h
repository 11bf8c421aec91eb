// The entity store: every unit, marker, side, turn counter and projectile is an entity, a 32-bit
// identifier carrying at most one component of each of the 48 types. The store owns the
// components; it remembers each entity's blueprint so that saves leave out what the blueprint
// already says, tells the rule systems when entities go, and tells the position index when
// Position components come and go.
//
// Identifiers: 0 to 0x7FFFFFFF are written by hand in scenario files; 0x80000000 to 0xBFFFFFFF
// are handed out by `createEntity`; 0xC0000000 to 0xFFFFFFFE are transient ones (projectiles,
// effects); 0xFFFFFFFF means none.
//
// Invariant: an entity's mask bit t is set exactly when the type-t map holds a component for it,
// and then its record's slot t holds that component's address. Looking up goes through the
// records (no hashing); the per-type maps own the components and give the walks over all holders
// of a type. Iteration order of the maps is not defined: whatever needs an order sorts.
#pragma once

#include "components/Component.h"
#include "components/ComponentType.h"
#include "components/EntityAccess.h"
#include "components/Forward.h"
#include "scripting/ScriptWorld.h"
#include "state/EntityRecordTable.h"
#include "state/NodePool.h"
#include "staticmodel/Forward.h"

#include <array>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace vdl::utils {
class JsonWriter;
}

namespace state {

class EntityFactory;
class EntityListener;
class PositionListener;

// "No entity".
constexpr EntityID kNoEntity = 0xFFFFFFFFu;
// First identifiers of the automatic ranges.
constexpr EntityID kFirstNormalId = 0x80000000u;
constexpr EntityID kFirstTransientId = 0xC0000000u;

// The store is also what components and scripts see of it (components::EntityAccess,
// scripting::ScriptWorld); it is final, so calls made on the store itself are direct.
class EntityManager final : public components::EntityAccess, public scripting::ScriptWorld {
public:
    using ComponentMap = std::pmr::unordered_map<EntityID, std::unique_ptr<components::Component>>;

    // A store that tells `systems` about removals and writes components through `entityFactory`.
    EntityManager(EntityListener& systems, EntityFactory& entityFactory);
    // A store with no systems to tell and no factories (tools and tests): writes no components.
    EntityManager();
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // The position index told about Position components from now on.
    void setPositionInfo(PositionListener& positions) { m_positions = &positions; }

    // ---- Creating and destroying ----
    // A new entity with the next automatic identifier of its range; kNoEntity (with an error line)
    // when the range is used up.
    EntityID createEntity(bool transient);
    // A new entity with a given identifier; false (with a warning) for the sentinel, an existing
    // identifier, or an automatic identifier where the spawn type does not allow one (0, 2, 4, 7).
    bool createEntityWithId(EntityID id, int spawnType);
    // Stores a component under its type; an entity that already has one of that type keeps it
    // (warning, the new one is deleted). Creates the entity's record when missing.
    void addComponent(std::unique_ptr<components::Component> component, EntityID id);
    // `addComponent` for every filled slot of the draft, type 0 first; the draft is left empty.
    void addDraftComponents(components::DraftEntity& draft, EntityID id);
    // Deletes the entity's component of that type, if any.
    void removeComponent(EntityID id, components::ComponentType type);
    // Removes the entity: first its ChildLinks children (depth first), then the systems are told
    // (`reason` passed on), its components deleted and its record erased; the newest identifiers
    // of a range are handed out again.
    void destroyEntity(EntityID id, int reason) override;
    // Removes everything (the systems clear first) and restarts the identifier counters.
    void clear();

    // ---- Removed components kept alive ----
    // While held (holds nest), components taken off by `removeComponent`, `destroyEntity` and
    // `clear` are out of reach at once but stay allocated until the outermost hold ends: a
    // simulation step holds, because an action that fired an event may still use its own
    // entity's components after a trigger removed that entity.
    void holdRemovedComponents() { ++m_holds; }
    void releaseRemovedComponents();

    // ---- Looking up ----
    bool exists(EntityID id) const override { return m_records.find(id) != nullptr; }
    // How many removals (of one entity, or of all by `clear`) there have been: whoever holds an
    // entity across a call that may remove it compares two readings before asking `exists`.
    uint64_t removals() const { return m_removals; }
    // The record exists and has every component of the mask.
    bool hasComponents(EntityID id, uint64_t mask) const override
    {
        const EntityRecord* record = m_records.find(id);
        return record != nullptr && (record->mask & mask) == mask;
    }
    // The record exists and has at least one component of the mask.
    bool hasAnyComponent(EntityID id, uint64_t mask) const
    {
        const EntityRecord* record = m_records.find(id);
        return record != nullptr && (record->mask & mask) != 0;
    }
    // No record, or none of the mask's components.
    bool lacksComponents(EntityID id, uint64_t mask) const
    {
        const EntityRecord* record = m_records.find(id);
        return record == nullptr || (record->mask & mask) == 0;
    }
    // The entity's component of that type, or null.
    components::Component* getComponent(EntityID id, components::ComponentType type) const override
    {
        const auto index = static_cast<uint32_t>(type);
        if (index >= components::kComponentTypeCount)
            return nullptr;
        const EntityRecord* record = m_records.find(id);
        return record == nullptr ? nullptr : record->components[index];
    }
    // The typed component of an entity, or null (T names its type as T::kType).
    template <typename T>
    T* getComponent(EntityID id) const
    {
        static_assert(static_cast<uint32_t>(T::kType) < components::kComponentTypeCount);
        const EntityRecord* record = m_records.find(id);
        return record == nullptr ? nullptr : static_cast<T*>(record->components[static_cast<uint32_t>(T::kType)]);
    }
    // Every holder of one type (read-only; iteration order is not defined).
    const ComponentMap& componentsOfType(components::ComponentType type) const;
    // The holder of a type with the lowest identifier (for the unique types: the one holder), or
    // kNoEntity when no entity has one.
    EntityID firstHolder(components::ComponentType type) const override;
    // The holders of a type in ascending identifier order, for walks whose result must not depend
    // on hash order. Sorted again only after a holder of the type came or went.
    std::vector<EntityID> holdersInIdOrder(components::ComponentType type) const override;
    // The ActionPoints of the side numbered `side`: those of the entity that holds ActionPoints and
    // an Allegiance to that side (the lowest identifier when several do); null when none does.
    components::ActionPointsComponent* getSideActionPoints(uint32_t side) const;
    // Every identifier, ascending.
    std::vector<EntityID> sortedIds() const;
    // How many entities there are.
    size_t size() const { return m_records.size(); }
    // The next identifiers `createEntity` would hand out.
    EntityID nextNormalId() const { return m_nextNormalId; }
    EntityID nextTransientId() const { return m_nextTransientId; }

    // ---- Blueprints ----
    // Records the blueprint's file root (itself or its nearest ancestor read from a file) for an
    // existing entity; nothing otherwise.
    void setBlueprint(EntityID id, const components::Blueprint* blueprint);
    // The recorded blueprint, or null.
    const components::Blueprint* getBlueprint(EntityID id) const;

    // ---- World and systems ----
    // The systems' `entityMorphed`.
    void notifyEntityMorphed(EntityID id);
    // The scenario's World, also given to the position index.
    void attachWorld(const staticmodel::World& world);
    // Forgets the World: every factory's context is cleared and the position index lets it go.
    void detachWorld();
    // The attached World, or null.
    const staticmodel::World* world() const { return m_world; }

    // ---- Saving and checking ----
    // Whether exactly one entity, with a normal automatic identifier, holds a component of `type`
    // (warns otherwise).
    bool checkUnique(components::ComponentType type) const override;
    // Writes the body of the "entities" array: per entity, ascending, its identifier and an object
    // with its blueprint's name and the components that differ from the blueprint's.
    void writeEntities(vdl::utils::JsonWriter& writer) const;

    // ---- What scripts read (scripting::ScriptWorld) ----
    bool hasTurnCounter() const override;
    int32_t gameTurn() const override;
    uint32_t phasingSide() const override;
    bool isGameOver() const override;
    bool entityExists(uint32_t id) const override { return exists(id); }
    const scripting::TriggerVariables* triggerVariables() const override;

private:
    void markPositionsDirty();
    // The sorted holder lists of these types (bit t for type t) no longer hold.
    void holdersChanged(uint64_t types) { m_sortedHoldersCurrent &= ~types; }
    // The holders of type `index` (below kComponentTypeCount), ascending, sorted again when needed.
    const std::vector<EntityID>& sortedHolders(uint32_t index) const;
    // Deletes the component now, or keeps it until the holds end.
    void retire(std::unique_ptr<components::Component>& component);

    EntityListener* m_systems = nullptr;
    EntityFactory* m_entityFactory = nullptr;
    PositionListener* m_positions = nullptr;
    const staticmodel::World* m_world = nullptr;
    using NodePools = std::array<NodePool, components::kComponentTypeCount>;
    static std::array<ComponentMap, components::kComponentTypeCount> makeComponentMaps(NodePools& pools);

    // Map nodes come from pools: a load after clear() reuses the nodes the last one gave back
    // instead of asking the general heap again for each of tens of thousands of them. Each map
    // has a pool of its own, so a map's nodes lie together, in the order a load makes them, for
    // the walks over a map and for clear().
    NodePools m_nodePools;
    EntityRecordTable m_records;
    std::array<ComponentMap, components::kComponentTypeCount> m_components = makeComponentMaps(m_nodePools);
    EntityID m_nextNormalId = kFirstNormalId;
    EntityID m_nextTransientId = kFirstTransientId;
    std::vector<EntityID> m_destroying; // entities whose destruction is under way, outermost first
    // Each type's holders, ascending, kept from one `holdersInIdOrder` to the next while bit t of
    // m_sortedHoldersCurrent is set: most steps ask for the same lists many times over.
    mutable std::array<std::vector<EntityID>, components::kComponentTypeCount> m_sortedHolders;
    mutable uint64_t m_sortedHoldersCurrent = 0;
    int32_t m_holds = 0;
    uint64_t m_removals = 0;
    std::vector<std::unique_ptr<components::Component>> m_retired; // removed while held
};

} // namespace state
