// Puts entities into a battle from blueprints: the permanent child entities a blueprint lists,
// ground fitting of static pieces and the weapon-group fix, both after every state load and for
// entities spawned later.
#pragma once

#include "state/EntityManager.h"

#include <cstdint>

namespace components {
class Blueprint;
class BlueprintManager;
}
namespace scripting {
class EventManager;
}
namespace staticmodel {
class Mod;
class World;
}

namespace state {

// Why an entity is being created; it decides which identifiers a creation may use.
enum class SpawnType : uint32_t {
    ScenarioState = 0,
    SavedGame = 1,
    Script = 2,
    Rule = 3,
    ScriptWithFlag = 4,
    Morph = 5,
    ArmyDeployment = 6,
    ScriptAtEntity = 7,
};

class Spawner {
public:
    Spawner(EntityManager& entities, components::BlueprintManager& blueprints, scripting::EventManager& events,
        const staticmodel::Mod& mod);

    // The World of the running scenario (null when none).
    void setWorld(const staticmodel::World* world) { m_world = world; }

    // After a state load: the permanent children every ChildLinks holder is missing, static pieces
    // (Cover, ControlPoint, Bridge) set on the ground, and weapon groups fixed.
    void postLoad(SpawnType type, const staticmodel::World& world);
    // Creates the permanent children that `parent`'s blueprint names and its ChildLinks still lacks.
    void spawnChildren(EntityID parent, SpawnType type, const components::Blueprint* blueprint);
    // Every ranged weapon of the entity's permanent children joins group 1.
    void fixWeaponGroups(EntityID id);

private:
    // The entity's Position z becomes the ground height under it.
    void setOnGround(EntityID id, const staticmodel::World& world);

    EntityManager& m_entities;
    components::BlueprintManager& m_blueprints;
    scripting::EventManager& m_events;
    const staticmodel::Mod& m_mod;
    const staticmodel::World* m_world = nullptr;
};

} // namespace state
