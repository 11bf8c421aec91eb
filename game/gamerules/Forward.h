// Forward declarations of the rules below the query services, for the headers of other libraries
// that only name them.
#pragma once

namespace gamerules {
class BattleLogSink;
class Die;
struct HexPathRequest;
class LimitedInformation;
class LineOfSightPool;
class LongDistanceHexPathPool;
struct MovementContext;
class StandardHexPath;
} // namespace gamerules
