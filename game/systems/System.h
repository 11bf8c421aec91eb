// Base of everything that runs once per simulation step or must hear of entities leaving and of
// scenarios opening and closing: the rule systems and the presentation systems. The system
// manager calls each operation on every system, in the order the systems were added.
//
// Every operation has an empty default so that a system overrides only what it cares about.
// Systems live for the whole run; the composition root owns them.
#pragma once

#include "staticmodel/Forward.h"

#include <cstdint>
#include <set>
#include <string>

namespace systems {

// Why an entity leaves the store (passed with `entityWillBeRemoved`).
enum RemovalReason : int {
    kRemovedDestroyed = 0, // destroyed in play, for example killed
    kRemovedByScript = 1,  // a script command removed it
    kRemovedLeftGame = 2,  // left the map, expired, a finished projectile or remnant
    kRemovedMerged = 3,    // loaded into a transport or replaced by its morph
};

class System {
public:
    virtual ~System() = default;

    // One simulation step of `dt` units of game time; `moreStepsThisFrame` is true for every step
    // of a frame but its last.
    virtual void update(bool moreStepsThisFrame, float dt) {}
    // Forgets everything about the current scenario's entities (the store was cleared).
    virtual void clear() {}
    // The entity is about to go; its components can still be read. `reason` is a RemovalReason.
    virtual void entityWillBeRemoved(uint32_t entity, int reason) {}
    // The entity is gone.
    virtual void entityRemoved(uint32_t entity) {}
    // A scenario was loaded in full; `world` stays valid until `scenarioClosed`.
    virtual void scenarioLoaded(const staticmodel::World& world) {}
    // A saved game was loaded in full: its entities stand as they were saved, so a system that
    // settles a new scenario's state on `scenarioLoaded` must leave this one as it is.
    virtual void savedGameLoaded(const staticmodel::World& world) { scenarioLoaded(world); }
    // Only the entity state was reloaded into the world already shown.
    virtual void stateOnlyLoaded() {}
    // The scenario is closing; forget the world.
    virtual void scenarioClosed() {}
    // Adds the art resource names the system will need for the scenario.
    virtual void addRequiredResources(std::set<std::string>& names) {}
    // The entity changed into another blueprint.
    virtual void entityMorphed(uint32_t entity) {}
};

} // namespace systems
