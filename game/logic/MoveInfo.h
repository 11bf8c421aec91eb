// Movement facts of the running battle that depend on many entities at once: the zones of control
// of every side, the hexes holding minefields and the interpenetration type of static obstructions
// per hex, rebuilt when the map is attached, after every completed action and after a state-only
// reload. Also a unit's movement class and allowance, and the Napoleonic rules that force or
// forbid formations when a unit enters a hex.
#pragma once

#include "components/Forward.h"
#include "gamerules/MovementQueries.h"
#include "logic/ZoneOfControl.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace components {
enum class MorphTo : int32_t;
} // namespace components

namespace logic {

class BehaviourQueries;
class EntityInfo;
class PositionInfo;

class MoveInfo final : public gamerules::ZoneQueries {
public:
    // Empty tables; every "ActionCompleted" of `events` runs `rebuild`. All must outlive this.
    MoveInfo(const state::EntityManager& entities, PositionInfo& positions, scripting::EventManager& events,
        const staticmodel::Mod& mod);
    // Zones only (no position index, no mod): the questions that need them answer neutrally.
    explicit MoveInfo(const state::EntityManager& entities);
    ~MoveInfo();
    MoveInfo(const MoveInfo&) = delete;
    MoveInfo& operator=(const MoveInfo&) = delete;

    // ---- Lifecycle ----
    // Keeps the World, makes one zone record for every entity with a Side and rebuilds.
    void attachWorld(const staticmodel::World& world);
    // Rebuilds (after a state-only reload).
    void refresh() { rebuild(); }
    // Forgets the World and the zone records.
    void closeScenario();
    void detachWorld() { closeScenario(); }
    // Recomputes the interpenetration table, the minefields and every side's zones; nothing without a World.
    void rebuild();
    void rebuildZones() { rebuild(); }
    // From now on every ActionCompleted of `events` rebuilds (for the zones-only form).
    void listenForActions(scripting::EventManager& events);
    void setBehaviourQueries(const BehaviourQueries* behaviours) { m_behaviours = behaviours; }

    // ---- Queries ----
    bool isMinefieldHex(int32_t hexIndex) const override { return m_minefields.count(hexIndex) != 0; }
    const staticmodel::InterpenetrationType* interpenetrationAt(int32_t hexIndex) const override;
    bool otherEntityInZone(uint32_t side, int32_t hexIndex) const override;
    bool isInVisibleEnemyZone(uint32_t side, int32_t hexIndex) const override;
    bool isNextToEnemyZone(uint32_t side, int32_t hexIndex) const override;
    bool isNextToVisibleEnemyZone(uint32_t side, int32_t hexIndex) const override;
    bool isInEnemyZone(uint32_t id) const;
    // 0..2: the zone rule of path finding (0 zones are ignored, 1 entering an enemy zone ends the
    // move, 2 enemy zones may not be entered).
    int32_t getMoveClass(uint32_t id) const;
    float getMovementAllowance(uint32_t id) const;
    // Whether a unit of the blueprint's formation may enter the hex.
    bool canEnterHex(const components::Blueprint* blueprint, int32_t hexIndex);
    // Removes the candidate forms that may not stand in the hex.
    void removeFormsBlockedInHex(std::vector<const components::Blueprint*>& forms, int32_t hexIndex, uint32_t mover);
    // Whether the unit must change formation stepping from `fromHex` to `toHex`, and into which.
    bool getForcedMorphOnEntry(uint32_t id, int32_t fromHex, int32_t toHex, components::MorphTo& morphTo,
        const EntityInfo& entityInfo);
    // The zone of `side`, or null.
    const ZoneOfControl* findZone(uint32_t side) const;

private:
    bool isDisordering(int32_t hexIndex) const;

    const state::EntityManager& m_entities;
    PositionInfo* m_positions = nullptr;
    const staticmodel::World* m_world = nullptr;
    std::vector<const staticmodel::InterpenetrationType*> m_interpenetration; // by hex index
    std::set<int32_t> m_minefields;
    std::map<uint32_t, std::unique_ptr<ZoneOfControl>> m_zones; // by side
    // Which zones each hex lies in, kept beside the zones so that the path searches' question
    // "in another side's zone?" is one look-up: how many zones (2 standing for two or more) and,
    // for exactly one, its side.
    struct ZoneCover {
        uint32_t side = 0;
        uint8_t count = 0;
    };
    std::vector<ZoneCover> m_zoneCover; // by hex index
    const staticmodel::Mod* m_mod = nullptr;
    scripting::EventManager* m_events = nullptr;
    const BehaviourQueries* m_behaviours = nullptr;
};

} // namespace logic
