// Where entities stand: the hex under an entity, the hexes it occupies, the entities in a hex or
// around it, its 3D position, whether it flies, and where it leaves the map. A per-hex index of
// entity ids is rebuilt lazily from the Position components after the index was marked dirty: the
// entity store marks it when a Position appears or goes or the store is cleared; code that moves
// an entity by changing its Position marks it itself. A destroyed entity leaves the lists it was
// put in at once, without a rebuild, so removing many entities costs no more than each removal.
#pragma once

#include "base/Vec2.h"
#include "base/Vec3.h"
#include "components/Forward.h"
#include "gamerules/Forward.h"
#include "gamerules/PositionQueries.h"
#include "state/Forward.h"
#include "state/PositionListener.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace logic {

// The Napoleonic units of one hex, as the selected-unit panel shows them.
struct HexStackSummary {
    uint32_t artilleryId = 0xFFFFFFFFu;
    uint32_t troopId = 0xFFFFFFFFu;
    uint32_t leaderId = 0xFFFFFFFFu;
    std::vector<uint32_t> units;

    bool isEmpty() const { return units.empty(); }
};

class PositionInfo final : public state::PositionListener, public gamerules::PositionQueries {
public:
    // An index over `entities` (which must outlive it); `mod` gives the hill height that turns a z
    // into a height level. Without a mod the attached World's hill height is used.
    PositionInfo(const state::EntityManager& entities, const staticmodel::Mod& mod);
    explicit PositionInfo(const state::EntityManager& entities);
    ~PositionInfo();
    PositionInfo(const PositionInfo&) = delete;
    PositionInfo& operator=(const PositionInfo&) = delete;

    // ---- Lifecycle ----
    // Keeps the scenario's World (its grid and height model) and marks the index dirty.
    void attachWorld(const staticmodel::World& world) override;
    // Forgets the World and empties the per-hex lists (kept for reuse); the height model stays.
    void detachWorld() override;
    // Empties the per-hex lists and marks the index dirty; the World stays (a state-only reload).
    void reset();
    // Makes the index rebuild on its next use; nothing else.
    void markDirty() override { m_dirty = true; }
    // Takes the entity out of the lists it was put in by the last rebuild; the lists stay as a
    // rebuild would make them, so no rebuild is asked for.
    void entityDestroyed(uint32_t id) override;
    bool isDirty() const { return m_dirty; }
    // Rebuilds the per-hex lists from the Position components now (the list queries do it when dirty).
    void rebuild();
    // The attached World, or null.
    const staticmodel::World* world() const { return m_world; }

    // ---- Queries that read components directly ----
    // The hex under the entity's Position; null without one, off the map or without a World.
    const staticmodel::Hex* getHex(uint32_t id) const;
    // As getHex; `level` = the z in hill levels (0 without a Position; set even off the map).
    const staticmodel::Hex* getHexAndHeight(uint32_t id, int32_t& level) const override;
    // The index of that hex; -1 without a Position, off the map or without a World.
    int32_t getHexIndex(uint32_t id) const override;
    // Inserts the entity's own hex and the neighbours its Obstruction covers; false (set untouched)
    // without a Position or off the map.
    bool getOccupiedHexes(uint32_t id, std::set<int32_t>& out) const;
    // The Position; zero without one.
    ax::Vec3 getPosition(uint32_t id) const;
    ax::Vec2 getPosition2D(uint32_t id) const;
    // Whether the entity stands at least 0.2 above the ground under it; false without a Position.
    bool isAboveGround(uint32_t id) const override;
    // The point beyond the map edge, on the far side from the map centre as seen from the entity's
    // side, where the entity leaves the map; (-1, -1) without a World or when it has no hex.
    ax::Vec2 getExitPoint(uint32_t id) const;

    // ---- Queries over the per-hex lists (rebuilt first when dirty) ----
    void findEntitiesInHex(int32_t hexIndex, uint64_t mask, std::vector<uint32_t>& out) override;
    void findEntitiesInHexOf(const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out);
    void collectEntitiesInHex(const staticmodel::Hex* hex, uint64_t mask, std::set<uint32_t>& out);
    void findEntitiesInAndAroundHex(const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out) override;
    void findEntitiesAroundHex(const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out);
    void collectEntitiesAroundHex(const staticmodel::Hex* hex, uint64_t mask, std::set<uint32_t>& out);
    // The twelve hexes two steps away.
    void collectEntitiesAtDistanceTwo(const staticmodel::Hex* hex, uint64_t mask, std::set<uint32_t>& out);
    bool anyEntityInHexWithComponents(int32_t hexIndex, uint64_t mask);
    bool isHexEmpty(int32_t hexIndex) override;
    bool isEntityInHex(int32_t hexIndex, uint32_t id);
    // The own hex of the lowest-id multi-hex obstruction registered in the hex; -1 when none.
    int32_t getObstructionAnchorHex(const staticmodel::Hex* hex);
    HexStackSummary getStackSummary(int32_t hexIndex);

    // The line-of-sight rules of this game, made on first use and gone with the index.
    gamerules::LineOfSightPool& sightRules() override;

private:
    using IdList = std::vector<uint32_t>;

    // The hex's list, rebuilt first when dirty; null for no list or an index off the table.
    const IdList* hexList(int32_t hexIndex);
    void appendToHex(int32_t hexIndex, uint32_t id);
    void releaseLists();
    int32_t heightLevel(float z) const;

    const state::EntityManager& m_entities;
    const staticmodel::Mod* m_mod = nullptr;
    std::unique_ptr<gamerules::LineOfSightPool> m_sightRules;
    std::vector<IdList*> m_hexLists;            // by hex index; null for no list
    std::vector<IdList*> m_freeLists;           // cleared lists kept for the next rebuild
    std::vector<std::unique_ptr<IdList>> m_ownedLists;
    std::vector<std::pair<uint32_t, const components::PositionComponent*>> m_scratchPositions;
    std::vector<std::pair<uint32_t, uint32_t>> m_scratchObstructions; // id, occupied-sides mask
    // Every entity the last rebuild listed, in id order, with the one hex whose list holds it;
    // kSpreadOut for an entity listed in several hexes, kTakenOut once it was destroyed.
    std::vector<std::pair<uint32_t, int32_t>> m_listed;
    bool m_dirty = false;
    const staticmodel::World* m_world = nullptr;
    const staticmodel::MapGrid* m_grid = nullptr;
    const staticmodel::HeightModel* m_heightModel = nullptr;
};

} // namespace logic
