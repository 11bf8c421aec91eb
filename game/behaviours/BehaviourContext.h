// The services record the behaviour-tree system builds once and passes to every tick and event.
#pragma once

#include "behaviours/RequestTables.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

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
}
namespace staticmodel {
class World;
}

namespace behaviours {

class ActionRecords;
class AnimationTimes;
class MotionServices;
class RouteSearch;
class TreeSystemHooks;

struct BehaviourContext {
    state::EntityManager& entities;
    logic::PositionInfo& positions;
    logic::EntityInfo* entityInfo = nullptr;
    logic::CombatInfo* combat = nullptr;
    logic::MoveInfo* moves = nullptr;
    // The loaded scenario's world; null while none is loaded.
    const staticmodel::World* world = nullptr;
    scripting::EventManager& events;
    // The rule systems' services (null where a system is absent).
    TreeSystemHooks* treeSystem = nullptr;
    ActionRecords* records = nullptr;
    AnimationTimes* animations = nullptr;
    MotionServices* motion = nullptr;
    RequestTables& requests;
    // Script commands put entities into a named set to signal them; a "Script" condition consumes
    // the signal.
    std::map<std::string, std::set<uint32_t>> namedSets;
    // The game rules' hex search for the path-finding action (null: no moves are found).
    RouteSearch* routes = nullptr;
};

} // namespace behaviours
