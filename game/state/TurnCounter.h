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

} // namespace state
