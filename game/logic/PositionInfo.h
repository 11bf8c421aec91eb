// Where entities stand: a per-hex index of the entities with a Position, rebuilt on its next use
// after the entity store marks it dirty (a Position appeared, went, or an entity was destroyed).
#pragma once

namespace staticmodel {
class World;
}

namespace logic {

class PositionInfo {
public:
    // Makes the per-hex index rebuild on its next use; nothing else.
    void markDirty() { m_dirty = true; }
    // Whether the index waits for a rebuild.
    bool isDirty() const { return m_dirty; }

    // Keeps the scenario's World (its grid, geometry and height model) and marks the index dirty.
    void attachWorld(const staticmodel::World& world)
    {
        m_world = &world;
        m_dirty = true;
    }
    // Forgets the World and the per-hex lists.
    void detachWorld() { m_world = nullptr; }
    // The attached World, or null.
    const staticmodel::World* world() const { return m_world; }

private:
    const staticmodel::World* m_world = nullptr;
    bool m_dirty = true;
};

} // namespace logic
