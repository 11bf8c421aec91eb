// The query services the rules read, built together and linked to one another the one way the
// game links them: combat questions answer through the entity questions, the store finds entities
// by hex through the position index. The composition of the game holds one group; the rule tests
// and benchmarks build the same group over their own small battles, so they read the services as
// the game wires them.
#pragma once

#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/VisionInfo.h"

namespace logic {

class PositionInfo;

class QueryServices final {
public:
    // Subscribes the movement, vision and entity services to the events, in that order. `records`
    // may be null where no turn records are kept (the entity services then read none).
    QueryServices(state::EntityManager& entities, PositionInfo& positions, components::BlueprintManager& blueprints,
        const staticmodel::Mod& mod, scripting::EventManager& events, const state::TurnRecords* records);
    QueryServices(const QueryServices&) = delete;
    QueryServices& operator=(const QueryServices&) = delete;

    // The behaviour trees' answers, which the combat, entity and movement services ask.
    void setBehaviourQueries(const BehaviourQueries& behaviours);
    // The scenario's map for the combat, entity and vision services (the movement facts are
    // rebuilt on their own step of a load, `moves.attachWorld`).
    void scenarioLoaded(const staticmodel::World& world);
    // After a state-only reload: every cache built from the entities is dropped.
    void stateReloaded();
    void scenarioClosed();

    PositionInfo& positions;
    CombatInfo combat;
    MoveInfo moves;
    VisionInfo vision;
    EntityInfo entityInfo;
};

} // namespace logic
