// The long-lived services the tree library builds nodes with. Every one exists for as long as the
// library, except the in-game event-log view, which a game may go without.
#pragma once

namespace state {
class Spawner;
} // namespace state

#include "components/Forward.h"
#include "core/Forward.h"
#include "gamerules/Forward.h"
#include "logic/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>

namespace behaviours {

// What the in-game event-log view is told about rolls; optional.
class EventLogNotes {
public:
    virtual ~EventLogNotes() = default;
    // The base and the roll of `side`'s action-point determination, which need not be the
    // phasing side's (the first side's points are rolled as the game starts).
    virtual void actionPointsDetermined(uint32_t side, int32_t base, int32_t roll) = 0;
    // The outcome of a force-march roll order of the unit.
    virtual void forceMarchRolled(uint32_t unit, int32_t roll, bool granted) = 0;
    // The roll after a force march.
    virtual void postForceMarchRolled(uint32_t unit, int32_t roll) = 0;
};

struct NodeServices {
    components::BlueprintManager& blueprints;
    const staticmodel::Mod& mod;
    staticmodel::WeaponSpecManager& weapons;
    state::Spawner& spawner;
    gamerules::Die& die;
    // Optional: a game without the in-game event-log view leaves it null.
    EventLogNotes* eventLog;
    gamerules::BattleLogSink& battleLog;
    const core::PlayerRoster& players;
    // The leadership-test modifiers of the horse-and-musket rules (the impact test of a unit
    // charged).
    const staticmodel::MoraleModifierTable& morale;
    // The rule queries a unit's own morph target reads outside a tick (the orders asking whether
    // a unit may morph).
    const logic::EntityInfo& entityInfo;
    logic::PositionInfo& positions;
    logic::MoveInfo& moves;
};

} // namespace behaviours
