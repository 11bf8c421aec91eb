// Which hexes each side sees. Every side entity's Side component holds one flag per map hex. The
// flags are rebuilt from scratch at the start of the game, of every turn and of every deployment
// phase, and only grow in between as entities are spawned, move to another hex, change sides or
// are deployed. Every change is announced with FogOfWarChange and every newly seen enemy with
// EnemySpotted. All work happens in event handlers; the step update does nothing.
#pragma once

#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/SightLine.h"
#include "systems/System.h"

#include "base/Vec2.h"

#include <cstdint>
#include <functional>

namespace systems {

// A point of a hill outline drawn by the map overlays: where, at which hill level, and which of
// its six sides are closed (side bits 0..5 are 4, 8, 16, 32, 1, 2).
struct HillOutline {
    ax::Vec2 point;
    int32_t level = 0;
    uint8_t mask = 0;
};

// The hill level of the outline tile off the map at a point, or -1 where there is no tile.
using OutlineTileLevel = std::function<int32_t(ax::Vec2 point)>;

// Closes each side of `record` whose neighbouring point (one hex over) lies on a hex at least as
// high, or off the map where the outline has no tile or one at least as high. A record with a
// mask other than 0 has a closed side.
void hillEdgeMask(HillOutline& record, const staticmodel::World& world, const OutlineTileLevel& offMapTile);

class FogOfWarSystem final : public System {
public:
    // Subscribes, in this order: StartGame, StartTurn and EnterDeployment rebuild; EntitySpawned
    // and ChangeSides reveal; ChangeHexes reveals from the new hex; EnterDeployment reveals the
    // whole map to the deploying side (after the rebuild); Deployment reveals; GameOver reveals all.
    FogOfWarSystem(state::EntityManager& entities, scripting::EventManager& events, logic::PositionInfo& positions,
        const staticmodel::Mod& mod, SightLine sightLine);
    ~FogOfWarSystem() override;
    FogOfWarSystem(const FogOfWarSystem&) = delete;
    FogOfWarSystem& operator=(const FogOfWarSystem&) = delete;

    void scenarioLoaded(const staticmodel::World& world) override { m_world = &world; }
    void scenarioClosed() override { m_world = nullptr; }

    // ---- Handlers (public for the rules and tests that drive them directly) ----
    // Clears every side's flags, sets its always-visible hexes and reveals from every seeing unit;
    // with action points in use every side sees everything. FogOfWarChange for every side.
    void resetFogOfWar();
    // Adds what `entity` sees from `hexIndex`; `announce` notes the own side's change and the
    // enemies it newly exposes. Never clears a flag.
    void revealFromEntity(uint32_t entity, int32_t hexIndex, int32_t maxRange, bool announce);
    // Reveals from where the entity stands, when it stands on a hex.
    void onEntityPlaced(uint32_t entity);
    // Before the game is under way, the deploying side sees the whole map.
    void revealAllForDeployingSide(uint32_t side);
    // Every side sees everything; FogOfWarChange for each side that gained a hex.
    void revealAllOnGameOver();

private:
    int32_t maxRange() const;

    state::EntityManager& m_entities;
    scripting::EventManager& m_events;
    logic::PositionInfo& m_positions;
    const staticmodel::Mod& m_mod;
    SightLine m_sightLine;
    const staticmodel::World* m_world = nullptr;
};

} // namespace systems
