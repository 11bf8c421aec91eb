// Forward declarations of the query services, for the headers of other libraries that only name
// them.
#pragma once

namespace logic {
class BehaviourQueries;
class CombatInfo;
class EntityInfo;
class HelpImageSource;
class MoveInfo;
class PositionInfo;
class QueryServices;
class VisionInfo;
struct WeaponRef;
} // namespace logic
