// Whether a loaded state can be played on: the turn counter can run the turns and names an outcome
// only a side can have, no side's entity is also a unit, every unit that moves can finish a move,
// and no chain of entity links leads back to where it started. A state failing one of these would
// loop within a frame, never end or crown a side that does not exist, so the reader refuses it.
#pragma once

#include <string>

namespace state {

class EntityManager;

class PlayabilityCheck {
public:
    // The first reason the state in `entities` cannot be played, naming the entity; empty when it can.
    static std::string firstFault(const EntityManager& entities);
    // Why the turns of a battle to be played could not pass (its turn counter has no behaviour
    // tree to run them); empty when they can. A state read for other ends may leave them still.
    static std::string turnsFault(const EntityManager& entities);
};

} // namespace state
