// The state's one turn counter, found through its holder; null before a scenario made one.
#pragma once

#include "components/TurnCounterComponent.h"
#include "state/EntityManager.h"

namespace state {

inline components::TurnCounterComponent* turnCounter(const EntityManager& entities)
{
    const EntityID holder = entities.firstHolder(components::ComponentType::TurnCounter);
    return holder == kNoEntity ? nullptr : entities.getComponent<components::TurnCounterComponent>(holder);
}

// The side that won the battle: the turn counter's winner when the battle is over and that winner
// is a side of it; kNoEntity for a draw, a battle still going, or a winner that names no side.
inline EntityID battleWinner(const EntityManager& entities)
{
    const components::TurnCounterComponent* counter = turnCounter(entities);
    if (counter == nullptr || counter->stage != components::TurnCounterStage::Over)
        return kNoEntity;
    const bool isSide = counter->winner != kNoEntity
        && entities.hasComponents(counter->winner, components::componentBit(components::ComponentType::Side));
    return isSide ? counter->winner : kNoEntity;
}

} // namespace state
