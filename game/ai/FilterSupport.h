// Small questions several order filters ask: a unit's hex, cover values for a unit, wall sides.
#pragma once

#include "staticmodel/TerrainTypes.h"
#include "utils/StringPool.h"

#include <cstdint>

namespace components {
class CoverComponent;
}
namespace logic {
class PositionInfo;
}
namespace state {
class EntityManager;
}
namespace staticmodel {
class Area;
class Hex;
class World;
} // namespace staticmodel

namespace ai {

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

} // namespace ai
