// Whether a loaded state can be played on: no chain of entity links leads back to where it
// started. A state failing this would loop within a frame, so the reader refuses it.
#pragma once

#include <string>

namespace state {

class EntityManager;

class PlayabilityCheck {
public:
    // The first reason the state in `entities` cannot be played, naming the entity; empty when it can.
    static std::string firstFault(const EntityManager& entities);
};

} // namespace state
