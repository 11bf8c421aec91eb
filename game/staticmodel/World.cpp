/*
 * Links a loaded map into a connected hex grid and answers lookups on it. The constructor takes
 * over the contents, connects the hexes, then builds the height model and sets the heights, in
 * that order. Hexes point at one another inside one vector, so it must not grow or move its
 * elements afterwards. Area queries append to the caller's list and sort what they added.
 */
#include "staticmodel/World.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace staticmodel {

namespace {

// (row, column) of the neighbour on each side, for even and for odd rows.
constexpr int kEvenRow[6][2] = {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, 0}};
// The tables must agree: side s in one row is answered by side (s + 3) % 6 from the neighbour.
// From row 1, column 2, side 0 leads to (2, 2), whose side 3 leads back.
constexpr int kOddRow[6][2] = {{1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// Counting starts at 1. Relaxed order is enough for the increment, since only distinct numbers
// matter.
std::atomic<uint64_t>& nextSerial()
{
    static std::atomic<uint64_t> next{1};
    return next;
}

} // namespace

// The sizes are read from m_grid, so it must stay declared before them in the class.
World::World(std::unique_ptr<MapGrid> grid, WorldContents contents, const Mod& mod, std::string name)
    : m_grid(std::move(grid)), m_cols(m_grid->cols()), m_rows(m_grid->rows()), m_contents(std::move(contents)),
      m_name(std::move(name)), m_serial(nextSerial().fetch_add(1, std::memory_order_relaxed))
{
    assert(m_cols >= 0 && m_rows >= 0 && m_contents.hexes.size() == static_cast<std::size_t>(m_cols) * m_rows);
    m_grid->setWorld(this);

    for (int32_t row = 0; row < m_rows; ++row) {
        const auto& offsets = (row & 1) ? kOddRow : kEvenRow;
        for (int32_t col = 0; col < m_cols; ++col) {
            std::array<const Hex*, 6> neighbours{};
            for (int side = 0; side < 6; ++side) {
                const int32_t r = row + offsets[side][0];
                const int32_t c = col + offsets[side][1];
                // Sides that leave the map keep their null pointer.
                if (r >= 0 && r < m_rows && c >= 0 && c < m_cols)
                    neighbours[static_cast<std::size_t>(side)] = &m_contents.hexes[static_cast<std::size_t>(r * m_cols + c)];
            }
            m_contents.hexes[static_cast<std::size_t>(row * m_cols + col)].setNeighbours(neighbours);
        }
    }

    // The model receives a World still under construction: hexes and links are ready, but
    // heightModel() cannot be used until this assignment is done.
    m_heightModel = std::make_unique<HeightModel>(mod, *this);
    for (auto& hex : m_contents.hexes)
        hex.updateHeight(*m_heightModel);
}

const Area* World::findArea(std::string_view name) const
{
    auto it = m_contents.areas.find(std::string(name));
    return it == m_contents.areas.end() ? nullptr : it->second.get();
}

namespace world_areas {

// The areas live in a hash table: what a query appended is put in the world file's order, so
// that events and logs built from it are the same on every run and platform.
void inFileOrder(std::vector<const Area*>& out, std::size_t from)
{
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
        [](const Area* a, const Area* b) { return a->index() < b->index(); });
}

} // namespace world_areas

void World::areasContainingHex(int32_t hexIndex, std::vector<const Area*>& out) const
{
    // Marks where the new entries begin, so those the caller already had keep their places.
    const std::size_t from = out.size();
    for (const auto& [name, area] : m_contents.areas)
        if (area->contains(hexIndex))
            out.push_back(area.get());
    world_areas::inFileOrder(out, from);
}

void World::areasWithPrefix(std::string_view prefix, std::vector<const Area*>& out) const
{
    const std::size_t from = out.size();
    // A name shorter than the prefix cannot match, as substr stops at its end; an empty prefix
    // matches every area.
    for (const auto& [name, area] : m_contents.areas)
        if (std::string_view(name).substr(0, prefix.size()) == prefix)
            out.push_back(area.get());
    world_areas::inFileOrder(out, from);
}

std::vector<const DeploymentPoint*> World::deploymentsContaining(std::string_view text) const
{
    std::vector<const DeploymentPoint*> result;
    for (const auto& [id, point] : m_contents.deploymentPoints)
        if (point->name.find(text) != std::string::npos)
            result.push_back(point.get());
    return result;
}

std::vector<const DeploymentPoint*> World::deploymentsNamed(std::string_view name, int32_t al) const
{
    std::vector<const DeploymentPoint*> result;
    for (const auto& [id, point] : m_contents.deploymentPoints)
        if (point->name == name && point->al == al)
            result.push_back(point.get());
    return result;
}

// A stored -1 cannot be told from a missing name.
int32_t World::depfValue(std::string_view name) const
{
    auto it = m_contents.depf.find(std::string(name));
    return it == m_contents.depf.end() ? -1 : it->second;
}

} // namespace staticmodel
