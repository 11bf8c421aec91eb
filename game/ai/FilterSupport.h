// Small questions several order filters ask: a unit's hex, cover values for a unit, wall sides.
#pragma once

#include "logic/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "staticmodel/TerrainTypes.h"
#include "utils/StringPool.h"

#include <cstdint>
#include <limits>

namespace ai {

// The score a filter gives the candidates it picks out.
inline constexpr float kMarked = -1.0f;
// Values closer than one float epsilon count as equal.
inline constexpr float kTolerance = 1.1920929e-7f;
// No range found (yet).
inline constexpr int32_t kNoRange = std::numeric_limits<int32_t>::max();

// The map hex under the unit's Position; null without one or off the map.
const staticmodel::Hex* unitHex(const logic::PositionInfo& positions, const staticmodel::World& world, uint32_t unit);
// The World area of that name (an AI component's "da" or "aa"); null for no name or no such area.
const staticmodel::Area* namedArea(const staticmodel::World& world, vdl::utils::StringPool::Handle name);
// Whether the unit counts as armoured for cover (a TankDefence with its armoured flag set).
bool usesHardCover(const state::EntityManager& entities, uint32_t unit);
// The largest cover a Cover entity in the hex gives the unit (0 when none).
int32_t bestCoverInHex(const state::EntityManager& entities, logic::PositionInfo& positions, int32_t hexIndex,
                       bool hardCover);
// The cover the hex's secondary terrain gives the unit.
int32_t terrainCover(const staticmodel::Hex& hex, bool hardCover);
// Whether some side of the hex carries a defensive wall or a palisade (the hex's own flags).
bool hasWallSide(const staticmodel::Hex& hex);
// The larger of a ranged profile's two values (moved or not) at a range.
float largerValueAt(const staticmodel::RangedAttackProfile& profile, int32_t range);

} // namespace ai
