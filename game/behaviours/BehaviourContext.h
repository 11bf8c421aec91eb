// The services record the behaviour-tree system builds once and passes to every tick and event.
#pragma once

#include "behaviours/RequestTables.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace behaviours {

class AnimationTimes;
class MotionServices;
class RouteSearch;
class TreeSystemHooks;

// Every service is present for as long as the context lives, except the move system's answers,
// which exist only once the move system is built (after the behaviour-tree system it drives).
struct BehaviourContext {
    state::EntityManager& entities;
    logic::PositionInfo& positions;
    logic::EntityInfo& entityInfo;
    logic::CombatInfo& combat;
    logic::MoveInfo& moves;
    // The loaded scenario's world; null while none is loaded.
    const staticmodel::World* world = nullptr;
    scripting::EventManager& events;
    // The rule systems' services.
    TreeSystemHooks& treeSystem;
    // The turn records: the last charge, the last rotation and ranged attack, the pre-morph state.
    state::TurnRecords& records;
    AnimationTimes& animations;
    // Null until the move system is built; then how hard a unit may brake and the anti-aircraft
    // fire at aircraft.
    MotionServices* motion = nullptr;
    RequestTables& requests;
    // Script commands put entities into a named set to signal them; a "Script" condition consumes
    // the signal.
    std::map<std::string, std::set<uint32_t>> namedSets;
    // The game rules' hex search for the path-finding action.
    RouteSearch& routes;
};

} // namespace behaviours
