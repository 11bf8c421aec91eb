/*
 * Builds the query services over one entity store, links them, and passes scenario changes on to
 * them. The entity service takes references to the combat and vision services, so it is built
 * after them, in the member order of the class.
 */
#include "logic/QueryServices.h"

#include "logic/PositionInfo.h"
#include "state/EntityManager.h"

namespace logic {

QueryServices::QueryServices(state::EntityManager& entities, PositionInfo& positionIndex,
    components::BlueprintManager& blueprints, const staticmodel::Mod& mod, scripting::EventManager& events,
    const state::TurnRecords* records)
    : positions(positionIndex)
    , combat(entities, blueprints, mod, positionIndex)
    , moves(entities, positionIndex, events, mod)
    , vision(entities, positionIndex, mod, events)
    , entityInfo(entities, records, combat, positionIndex, mod, blueprints, events, vision)
{
    entities.setPositionInfo(positionIndex);
    // Combat is built before the entity service it asks, so this link has to wait for the
    // constructor body.
    combat.setEntityInfo(entityInfo);
}

void QueryServices::setBehaviourQueries(const BehaviourQueries& behaviours)
{
    combat.setBehaviourQueries(behaviours);
    entityInfo.setBehaviourQueries(&behaviours);
    moves.setBehaviourQueries(&behaviours);
}

void QueryServices::scenarioLoaded(const staticmodel::World& world)
{
    entityInfo.setWorld(&world);
    combat.setWorld(&world);
    vision.attachWorld(world);
}

void QueryServices::stateReloaded()
{
    // Marked dirty first, so that later lookups by hex rebuild from the reloaded Positions.
    positions.reset();
    entityInfo.resetCache();
    moves.refresh();
    vision.refresh();
}

void QueryServices::scenarioClosed()
{
    entityInfo.closeScenario();
    vision.closeScenario();
    combat.setWorld(nullptr);
}

} // namespace logic
