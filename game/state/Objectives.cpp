/*
 * Waits for the turn counter to reach Over, then compares each blank objective's side with the
 * winner; a repeated call skips those already settled.
 */
#include "state/Objectives.h"

#include "components/AllegianceComponent.h"
#include "components/ObjectiveComponent.h"
#include "state/TurnCounter.h"

namespace state {

std::vector<EntityID> settleObjectives(EntityManager& entities)
{
    std::vector<EntityID> changed;
    const components::TurnCounterComponent* counter = turnCounter(entities);
    if (counter == nullptr || counter->stage != components::TurnCounterStage::Over)
        return changed;
    const EntityID winner = battleWinner(entities);
    for (const EntityID id : entities.holdersInIdOrder(components::ComponentType::Objective)) {
        auto* objective = entities.getComponent<components::ObjectiveComponent>(id);
        if (objective->state != components::ObjectiveState::Blank)
            continue;
        // An Allegiance decides even when its side is kNoEntity; the entity's own Side component
        // is looked at only without one.
        EntityID side = kNoEntity;
        if (const auto* allegiance = entities.getComponent<components::AllegianceComponent>(id))
            side = allegiance->side;
        else if (entities.hasComponents(id, components::componentBit(components::ComponentType::Side)))
            side = id;
        // An unknown side must not reach the comparison below, where it could equal a winner that
        // is also kNoEntity.
        if (side == kNoEntity)
            continue;
        objective->state = side == winner ? components::ObjectiveState::Attained : components::ObjectiveState::Failed;
        changed.push_back(id);
    }
    return changed;
}

} // namespace state
