// The map of the scenario being played: a rectangle of hexes with their terrain and heights, the
// static items placed on it, the named areas, the deployment points and a few map-wide flags.
//
// Built once per scenario load by WorldBuilder and read-only afterwards; everything it hands out
// stays valid until the World is destroyed when the scenario closes.
#pragma once

#include "base/Vec2.h"
#include "staticmodel/Area.h"
#include "staticmodel/DeploymentPoint.h"
#include "staticmodel/HeightModel.h"
#include "staticmodel/Hex.h"
#include "staticmodel/MapGrid.h"
#include "staticmodel/StaticItem.h"
#include "utils/StringPool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace staticmodel {

class Mod;

// What a world file holds besides its grid; WorldBuilder fills it and the World takes it over.
struct WorldContents {
    std::vector<Hex> hexes; // exactly cols * rows, in index order; one block, linked once taken
    std::vector<StaticItem> staticItems;
    std::unordered_map<std::string, std::unique_ptr<Area>> areas;
    vdl::utils::StringPool::Handle baseTerrain = nullptr;
    bool humanFirst = true;
    std::unordered_map<int32_t, std::unique_ptr<DeploymentPoint>> deploymentPoints;
    bool saf = false;
    std::unordered_map<std::string, int32_t> depf;
};

class World {
public:
    // Takes the grid and the contents, links every hex to its neighbours and sets each hex's
    // ground height. `contents.hexes` must hold exactly cols * rows hexes.
    World(std::unique_ptr<MapGrid> grid, WorldContents contents, const Mod& mod, std::string name);
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A number no other World of this process has had, so that what is kept for a World can tell
    // it from a later one built where it was freed.
    uint64_t serial() const { return m_serial; }

    // ---- Hexes ----
    const MapGrid& grid() const { return *m_grid; }
    int32_t cols() const { return m_cols; }
    int32_t rows() const { return m_rows; }
    int32_t hexCount() const { return m_cols * m_rows; }
    // Null when the index is negative or not below the number of hexes.
    const Hex* hexAt(int32_t index) const
    {
        return index >= 0 && index < hexCount() ? &m_contents.hexes[static_cast<std::size_t>(index)] : nullptr;
    }
    // The hex under `point`, null off the map.
    const Hex* hexAtPoint(ax::Vec2 point) const { return hexAt(Hex::pointToHexIndex(*m_grid, point)); }

    // ---- Heights ----
    const HeightModel& heightModel() const { return *m_heightModel; }
    // Ground height at `point`; 0 off the map.
    float groundHeightAt(ax::Vec2 point, HeightScale scale) const
    {
        return m_heightModel->groundHeightAt(scale, point.x, point.y);
    }

    // ---- Static items ----
    std::size_t staticItemCount() const { return m_contents.staticItems.size(); }
    // No range check: callers stay below staticItemCount().
    const StaticItem& staticItemAt(std::size_t position) const { return m_contents.staticItems[position]; }

    // ---- Areas ----
    // The area named exactly `name`, or null.
    const Area* findArea(std::string_view name) const;
    // Appends every area whose hexes include `hexIndex`, in the world file's order.
    void areasContainingHex(int32_t hexIndex, std::vector<const Area*>& out) const;
    // Appends every area whose name starts with `prefix`, in the world file's order.
    void areasWithPrefix(std::string_view prefix, std::vector<const Area*>& out) const;

    // ---- Deployment points (no defined order) ----
    // Every point whose name contains `text` (every point for the empty text).
    std::vector<const DeploymentPoint*> deploymentsContaining(std::string_view text) const;
    // Every point named exactly `name` whose al equals `al`.
    std::vector<const DeploymentPoint*> deploymentsNamed(std::string_view name, int32_t al) const;
    // The depf value of `name`, -1 when it has none.
    int32_t depfValue(std::string_view name) const;

    // ---- Flags of the file ----
    const std::string& name() const { return m_name; }
    // Interned name of the base terrain tile set, or null.
    vdl::utils::StringPool::Handle baseTerrain() const { return m_contents.baseTerrain; }
    bool isHumanFirst() const { return m_contents.humanFirst; }
    bool safFlag() const { return m_contents.saf; }

private:
    // The builder places static items' terrain before anyone else sees the World.
    friend class WorldBuilder;
    Hex* editableHexAt(int32_t index)
    {
        return index >= 0 && index < hexCount() ? &m_contents.hexes[static_cast<std::size_t>(index)] : nullptr;
    }

    std::unique_ptr<MapGrid> m_grid;
    int32_t m_cols;
    int32_t m_rows;
    WorldContents m_contents;
    std::string m_name;
    std::unique_ptr<HeightModel> m_heightModel;
    uint64_t m_serial;
};

} // namespace staticmodel
