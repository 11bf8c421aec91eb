// Puts entities into a battle from blueprints: reinforcements and units called in by scripts,
// remnants left by the rules and deployed armies, each on a hex where it may legally stand near
// where it was asked for; the permanent child entities a blueprint lists; ground fitting of
// static pieces and the weapon-group fix, both after every state load and for entities spawned later.
#pragma once

#include "base/Vec3.h"
#include "components/Forward.h"
#include "gamerules/Forward.h"
#include "scripting/Forward.h"
#include "state/EntityManager.h"
#include "state/LoadCompletion.h"
#include "state/SpawnType.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gamerules {
class MovementAbility;
} // namespace gamerules
namespace logic {
class CombatInfo;
class MoveInfo;
class PositionInfo;
}

namespace state {

// Lives with the rules queries it places entities by; the name space stays that of its users.
class Spawner final : public LoadCompletion {
public:
    Spawner(EntityManager& entities, components::BlueprintManager& blueprints, scripting::EventManager& events,
        logic::PositionInfo& positions, logic::MoveInfo& moves, const logic::CombatInfo& combat,
        const staticmodel::Mod& mod);

    // The World of the running scenario (null when none).
    void setWorld(const staticmodel::World* world) { m_world = world; }
    const staticmodel::World* world() const { return m_world; }

    // ---- Spawning ----
    // `spawnNamed` with no area name.
    EntityID spawn(const components::Blueprint* blueprint, EntityID id, SpawnType type, const ax::Vec3& position,
        uint32_t side);
    // Creates an entity from `blueprint` (id kNoEntity for a new automatic identifier) on a free
    // hex near `position` (or in the area `areaName`), keeps the side's spawned-unit score, lets it
    // board a carrier on a Water hex, creates its permanent children and fires EntitySpawned. The
    // identifier; kNoEntity when nothing was spawned (a warning says why). Types 0, 1 and 5
    // create nothing here and answer `id`.
    EntityID spawnNamed(const components::Blueprint* blueprint, EntityID id, SpawnType type, const ax::Vec3& position,
        uint32_t side, std::string_view areaName);

    // ---- Children and load completion ----
    // After a state load: the permanent children every ChildLinks holder is missing, static pieces
    // (Cover, ControlPoint, Bridge) set on the ground, and weapon groups fixed.
    void postLoad(SpawnType type, const staticmodel::World& world) override;
    // Creates the permanent children that `parent`'s blueprint names and its ChildLinks still lacks.
    void spawnChildren(EntityID parent, SpawnType type, const components::Blueprint* blueprint);
    // Every ranged weapon of the entity's permanent children joins group 1.
    void fixWeaponGroups(EntityID id);
    // What the movement rule asks of a unit of `blueprint` for `side` (its own components, the side's Side).
    gamerules::MovementContext movementContext(const components::Blueprint& blueprint, uint32_t side);

private:
    enum class SearchArea { No, Yes };
    // Where the free hex search put the unit, and whether it gets there by boarding a carrier.
    struct Placement {
        ax::Vec3 position;
        int boarding = 0;
    };

    // Moves `placement` to a hex where the blueprint's unit may stand; false when none is near, or
    // when a unit the rules place has no point to start from (`givenPosition` says the caller's
    // position is one).
    bool findFreeHex(const components::Blueprint& blueprint, Placement& placement, SearchArea searchArea,
        uint32_t side, std::string_view areaName, bool givenPosition);
    // The breadth-first search up to three steps around `start`; false when it finds nothing.
    bool searchRings(const components::Blueprint& blueprint, const staticmodel::Hex& start,
        const gamerules::MovementAbility& ability, const gamerules::MovementContext& context, Placement& placement);
    // Whether a Water hex may take a unit: its first land neighbour holds no obstruction and lies
    // in no other side's zone.
    bool waterHexFree(const staticmodel::Hex& water, uint32_t side);

    // The steps of a spawn after the free hex search.
    void addComponents(EntityID id, const components::Blueprint& blueprint, SpawnType type, const ax::Vec3& given,
        const Placement& placement, uint32_t side, std::string_view areaName);
    void faceArrivalPoint(components::FacingComponent& facing, const ax::Vec3& position, std::string_view areaName) const;
    void keepSideScore(EntityID id, SpawnType type, uint32_t side);
    void boardCarrier(EntityID id);
    // A spawned unit's Position z becomes the ground height under it, unless it flies or fires indirectly.
    void fitToGround(EntityID id);
    // The entity's Position z becomes the ground height under it.
    void setOnGround(EntityID id, const staticmodel::World& world);

    EntityManager& m_entities;
    components::BlueprintManager& m_blueprints;
    scripting::EventManager& m_events;
    logic::PositionInfo& m_positions;
    logic::MoveInfo& m_moves;
    const logic::CombatInfo& m_combat;
    const staticmodel::Mod& m_mod;
    const staticmodel::World* m_world = nullptr;
};

} // namespace state
