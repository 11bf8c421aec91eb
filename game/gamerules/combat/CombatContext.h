// The services a combat rule reads while it evaluates, and those its resolution acts through.
// Both are bundles of references that the caller keeps alive for the call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace core {
class PlayerRoster;
}
namespace logic {
class CombatInfo;
class PositionInfo;
} // namespace logic
namespace scripting {
class EventManager;
}
namespace staticmodel {
class Hex;
class Mod;
class World;
} // namespace staticmodel
namespace state {
class EntityManager;
}

namespace gamerules {

class BattleLogSink;
class CombatReplayRecords;
class Die;
class MoraleModifierTable;

// What evaluation reads. `world` is null while no scenario is loaded; every rule then stops with
// its neutral result.
struct CombatContext {
    const staticmodel::Mod& mod;
    state::EntityManager& entities;
    logic::PositionInfo& positions;
    logic::CombatInfo& combat;
    const staticmodel::World* world = nullptr;
    // The modern rule's view of the replay system's records; null reads as "nothing recorded".
    CombatReplayRecords* replay = nullptr;
    // Whether a unit is carrying out a charge (its behaviour tree holds a pending Charge order);
    // unset reads as "no unit is charging".
    std::function<bool(uint32_t)> charging;
    // Whether a unit's behaviour tree turns it to face an attacker (holds a "FaceAttacker" node);
    // unset reads as "no tree does".
    std::function<bool(uint32_t)> facesAttacker;
    // The three-dimensional line-of-sight trace (from hex and level, to hex and level, note smoke,
    // out passed smoke) -> clear; unset reads as "always clear".
    std::function<bool(const staticmodel::Hex&, int32_t, const staticmodel::Hex&, int32_t, bool, bool&)> lineOfSight;
    // Entity questions of the modern rule: whether a unit is a bomber (its tree holds a
    // "BombingRun" node), whether its tree takes a Face order, whether it flies above the ground,
    // and its display name (the id in decimal when unset).
    std::function<bool(uint32_t)> isBomber;
    std::function<bool(uint32_t)> canTakeFaceOrder;
    std::function<bool(uint32_t)> isAirborne;
    std::function<std::string(uint32_t)> displayName;
    // The leadership-test modifiers; null reads as a table of zero amounts.
    const MoraleModifierTable* morale = nullptr;
};

// What resolution changes the battle through besides the entity store.
struct ResolutionServices {
    scripting::EventManager& events;
    Die& die;
    // Null: every side counts as played by a person.
    const core::PlayerRoster* players = nullptr;
    // Null: nothing goes to the battle log.
    BattleLogSink* log = nullptr;
};

} // namespace gamerules
