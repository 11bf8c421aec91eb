// Fire of the side that is not phasing at enemy aircraft flying from hex to hex. A table of the
// units able to fire at aircraft is rebuilt after every completed action and on every load; when
// an aircraft of the phasing side enters a hex, every listed unit that has it in range and in
// sight and has not fired at it yet fires once: one roll of a hundred against its best weapon's
// anti-aircraft effectiveness decides whether the aircraft is destroyed. Every shot is reported
// to the combat listeners and written to the battle log. The step update does nothing.
#pragma once

#include "components/Forward.h"
#include "gamerules/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/SightLine.h"
#include "systems/System.h"

#include <cstdint>
#include <map>

namespace systems {

class AntiAircraftSystem final : public System {
public:
    // Subscribes ChangeHexes and ActionCompleted.
    AntiAircraftSystem(scripting::EventManager& events, state::EntityManager& entities, logic::PositionInfo& positions,
        gamerules::Die& die, gamerules::BattleLogSink& battleLog, const staticmodel::Mod& mod, SightLine sightLine);
    ~AntiAircraftSystem() override;
    AntiAircraftSystem(const AntiAircraftSystem&) = delete;
    AntiAircraftSystem& operator=(const AntiAircraftSystem&) = delete;

    void scenarioLoaded(const staticmodel::World& world) override;
    void stateOnlyLoaded() override { rebuildAntiAircraftUnits(); }
    void clear() override { m_units.clear(); }
    void scenarioClosed() override;

    // The units of the sides not phasing that can fire at aircraft: outer entity -> firing entity.
    void rebuildAntiAircraftUnits();
    const std::map<uint32_t, uint32_t>& units() const { return m_units; }
    // An aircraft entered `newHex` (also called by the end-turn action for aircraft that stayed).
    void onAircraftChangedHex(uint32_t aircraft, int32_t oldHex, int32_t newHex);

private:
    void resolveAntiAircraftFire(uint32_t outer, uint32_t shooter, uint32_t aircraft,
        components::RangedWeaponComponent& weapons, bool fixedWing, bool drone, int32_t side);
    uint32_t outerEntity(uint32_t entity) const;
    std::string displayName(uint32_t entity) const;

    scripting::EventManager& m_events;
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    gamerules::Die& m_die;
    gamerules::BattleLogSink& m_battleLog;
    const staticmodel::Mod& m_mod;
    SightLine m_sightLine;
    // Ordered by outer entity, so that units fire in the same order on every machine.
    std::map<uint32_t, uint32_t> m_units;
    const staticmodel::World* m_world = nullptr;
};

} // namespace systems
