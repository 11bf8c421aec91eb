// Whether a loaded state can be played to its end: the turn counter can run the turns and names
// an outcome only a side can have, every side can take its turns, every unit stands somewhere and
// can move, and no chain of entity links leads back to where it started. A state failing one of
// these would crash a rule system, loop within a frame or never end, so the reader refuses it.
#pragma once

#include "components/ComponentType.h"

#include <cstdint>
#include <string>

namespace state {

class EntityManager;

class PlayabilityCheck {
public:
    // Components of an entity the rule systems place on the map: it must have a Position.
    static constexpr uint64_t kPlacedComponents = components::componentBit(components::ComponentType::ChildLinks) |
        components::componentBit(components::ComponentType::Mobility) |
        components::componentBit(components::ComponentType::HitPoints);

    // The first reason the state in `entities` cannot be played, naming the entity; empty when it can.
    static std::string firstFault(const EntityManager& entities);
};

} // namespace state
