// Why an entity is being created.
#pragma once

#include <cstdint>

namespace state {

// Why an entity is being created; it decides which identifiers a creation may use. The
// EntitySpawned event carries the number as "spawnType".
enum class SpawnType : uint32_t {
    ScenarioState = 0,  // an entity of a scenario's state file (created by the state reader)
    SavedGame = 1,      // an entity of a saved game (created by the state reader)
    Script = 2,         // a script spawn of a named template
    Rule = 3,           // a rule spawn at a given position for a given side (remnants)
    ScriptWithFlag = 4, // a script spawn that leaves the unit out of the side's statistics
    Morph = 5,          // children created for a morphed entity
    ArmyDeployment = 6, // a deployed army's unit at a given position for a given side
    ScriptAtEntity = 7, // a script spawn at another entity's position
};

} // namespace state
