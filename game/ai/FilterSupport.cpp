/*
 * Stateless lookups that reduce a unit, a hex or a weapon profile to one value for a filter to
 * compare. The hardCover flag, which usesHardCover derives from the unit, picks the matching cover
 * value both from entities in the hex and from its terrain.
 */
#include "ai/FilterSupport.h"

#include "components/CoverComponent.h"
#include "components/TankDefenceComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <vector>

namespace ai {

const staticmodel::Hex* unitHex(const logic::PositionInfo& positions, const staticmodel::World& world, uint32_t unit)
{
    return world.hexAt(positions.getHexIndex(unit));
}

const staticmodel::Area* namedArea(const staticmodel::World& world, vdl::utils::StringPool::Handle name)
{
    // The null handle is tested first, so no area is looked up for a missing name.
    return name != nullptr ? world.findArea(vdl::utils::StringPool::c_str(name)) : nullptr;
}

bool usesHardCover(const state::EntityManager& entities, uint32_t unit)
{
    const auto* tank = entities.getComponent<components::TankDefenceComponent>(unit);
    return tank != nullptr && tank->a;
}

int32_t bestCoverInHex(const state::EntityManager& entities, logic::PositionInfo& positions, int32_t hexIndex,
                       bool hardCover)
{
    std::vector<uint32_t> covers;
    positions.findEntitiesInHex(hexIndex, components::componentBit(components::ComponentType::Cover), covers);
    // Covers do not add up: values 2 and 3 in one hex give 3. Starting at 0 is what an empty hex
    // returns.
    int32_t best = 0;
    for (const uint32_t id : covers) {
        const auto* cover = entities.getComponent<components::CoverComponent>(id);
        best = std::max(best, static_cast<int32_t>(hardCover ? cover->h : cover->s));
    }
    return best;
}

int32_t terrainCover(const staticmodel::Hex& hex, bool hardCover)
{
    const auto& secondary = hex.secondaryTerrain();
    return static_cast<int32_t>(hardCover ? secondary.hardCover() : secondary.softCover());
}

bool hasWallSide(const staticmodel::Hex& hex)
{
    for (int side = 0; side < 6; ++side) {
        if (hex.hasHexSideTerrain(side, staticmodel::HexSideTerrainType::DefensiveWall) ||
            hex.hasHexSideTerrain(side, staticmodel::HexSideTerrainType::Palisade)) {
            return true;
        }
    }
    return false;
}

float largerValueAt(const staticmodel::RangedAttackProfile& profile, int32_t range)
{
    // The maximum is taken for this range alone, so the moved value may win at one range and the
    // unmoved value at the next.
    return std::max(profile.strengthAtRange(range, false), profile.strengthAtRange(range, true));
}

} // namespace ai
