// Forward declarations of the entity store and the state around it, for the headers of other
// libraries that only name them.
#pragma once

namespace state {
class EntityManager;
class SpawnableManager;
class StateWriter;
struct TurnRecords;
} // namespace state
