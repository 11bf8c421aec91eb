// Where entities stand: a per-hex index of the entities with a Position, rebuilt on its next use
// after the entity store marks it dirty (a Position appeared, went, or an entity was destroyed).
// Code that moves an entity by changing its Position marks the index dirty itself.
#pragma once

#include <cstdint>
#include <vector>

#include "gamerules/HexOccupancy.h"
#include "state/PositionListener.h"

namespace staticmodel {
class World;
}
namespace state {
class EntityManager;
}

namespace logic {

class PositionInfo final : public state::PositionListener, public gamerules::HexOccupancy {
public:
    // An index over `entities`, which must outlive it.
    explicit PositionInfo(const state::EntityManager& entities);

    // ---- World ----
    // Keeps the scenario's World (its grid, geometry and height model) and marks the index dirty.
    void attachWorld(const staticmodel::World& world) override;
    // Forgets the World and empties the per-hex lists.
    void detachWorld() override;
    // The attached World, or null.
    const staticmodel::World* world() const { return m_world; }

    // ---- Index ----
    // Makes the per-hex index rebuild on its next use; nothing else.
    void markDirty() override { m_dirty = true; }
    // Whether the index waits for a rebuild.
    bool isDirty() const { return m_dirty; }

    // ---- Queries ----
    // The index of the hex under the entity's Position; -1 when it has none, stands off the map
    // or no World is attached.
    int32_t getHexIndex(uint32_t id) const override;
    // Appends to `out` the entities in the hex that have every component of `mask`, in the
    // hex's list order (ascending identifiers). Nothing for a hex off the map.
    void findEntitiesInHex(int32_t hexIndex, uint64_t mask, std::vector<uint32_t>& out) override;
    // Whether some entity in the hex has every component of `mask`.
    bool anyEntityInHexWithComponents(int32_t hexIndex, uint64_t mask) override;

private:
    // The hex's list, rebuilt first when dirty; null off the map.
    const std::vector<uint32_t>* hexList(int32_t hexIndex);
    void rebuild();

    const state::EntityManager& m_entities;
    const staticmodel::World* m_world = nullptr;
    std::vector<std::vector<uint32_t>> m_hexLists; // by hex index
    bool m_dirty = true;
};

} // namespace logic
