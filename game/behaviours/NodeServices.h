// The long-lived services the tree library builds nodes with. Any of them may be absent (null);
// a node then goes without it.
#pragma once

namespace components {
class BlueprintManager;
}
namespace core {
class PlayerRoster;
}
namespace gamerules {
class BattleLogSink;
class Die;
class MoraleModifierTable;
} // namespace gamerules
namespace logic {
class CombatInfo;
class EntityInfo;
class MoveInfo;
class PositionInfo;
} // namespace logic
namespace scripting {
class EventManager;
}
namespace state {
class EntityManager;
class Spawner;
} // namespace state
namespace staticmodel {
class Mod;
class WeaponSpecManager;
} // namespace staticmodel

#include <cstdint>

namespace behaviours {

class ActionRecords;

// What the in-game event-log view is told about rolls; optional.
class EventLogNotes {
public:
    virtual ~EventLogNotes() = default;
    // The base and the roll of an action-point determination.
    virtual void actionPointsDetermined(int32_t base, int32_t roll) = 0;
    // The outcome of a force-march roll order of the unit.
    virtual void forceMarchRolled(uint32_t unit, int32_t roll, bool granted) = 0;
    // The roll after a force march.
    virtual void postForceMarchRolled(uint32_t unit, int32_t roll) = 0;
};

struct NodeServices {
    components::BlueprintManager* blueprints = nullptr;
    ActionRecords* records = nullptr;
    const staticmodel::Mod* mod = nullptr;
    scripting::EventManager* events = nullptr;
    staticmodel::WeaponSpecManager* weapons = nullptr;
    state::EntityManager* entities = nullptr;
    logic::CombatInfo* combat = nullptr;
    state::Spawner* spawner = nullptr;
    gamerules::Die* die = nullptr;
    EventLogNotes* eventLog = nullptr;
    gamerules::BattleLogSink* battleLog = nullptr;
    const core::PlayerRoster* players = nullptr;
    // The leadership-test modifiers of the horse-and-musket rules (the impact test of a unit
    // charged); null reads as a table of zero amounts.
    const gamerules::MoraleModifierTable* morale = nullptr;
    // The rule queries a unit's own morph target reads outside a tick (the orders asking whether
    // a unit may morph); null ones leave the candidates unfiltered.
    const logic::EntityInfo* entityInfo = nullptr;
    logic::PositionInfo* positions = nullptr;
    logic::MoveInfo* moves = nullptr;
};

} // namespace behaviours
