#include "staticmodel/World.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace staticmodel {

namespace {

// (row, column) of the neighbour on each side, for even and for odd rows.
constexpr int kEvenRow[6][2] = {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, 0}};
constexpr int kOddRow[6][2] = {{1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

std::atomic<uint64_t>& nextSerial()
{
    static std::atomic<uint64_t> next{1};
    return next;
}

} // namespace

World::World(std::unique_ptr<MapGrid> grid, WorldContents contents, const Mod& mod, std::string name)
    : grid_(std::move(grid)), cols_(grid_->cols()), rows_(grid_->rows()), contents_(std::move(contents)),
      name_(std::move(name)), serial_(nextSerial().fetch_add(1, std::memory_order_relaxed))
{
    assert(cols_ >= 0 && rows_ >= 0 && contents_.hexes.size() == static_cast<std::size_t>(cols_) * rows_);
    grid_->setWorld(this);

    for (int32_t row = 0; row < rows_; ++row) {
        const auto& offsets = (row & 1) ? kOddRow : kEvenRow;
        for (int32_t col = 0; col < cols_; ++col) {
            std::array<const Hex*, 6> neighbours{};
            for (int side = 0; side < 6; ++side) {
                const int32_t r = row + offsets[side][0];
                const int32_t c = col + offsets[side][1];
                if (r >= 0 && r < rows_ && c >= 0 && c < cols_)
                    neighbours[static_cast<std::size_t>(side)] = &contents_.hexes[static_cast<std::size_t>(r * cols_ + c)];
            }
            contents_.hexes[static_cast<std::size_t>(row * cols_ + col)].setNeighbours(neighbours);
        }
    }

    heightModel_ = std::make_unique<HeightModel>(mod, *this);
    for (auto& hex : contents_.hexes)
        hex.updateHeight(*heightModel_);
}

const Area* World::findArea(std::string_view name) const
{
    auto it = contents_.areas.find(std::string(name));
    return it == contents_.areas.end() ? nullptr : it->second.get();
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
    const std::size_t from = out.size();
    for (const auto& [name, area] : contents_.areas)
        if (area->contains(hexIndex))
            out.push_back(area.get());
    world_areas::inFileOrder(out, from);
}

void World::areasWithPrefix(std::string_view prefix, std::vector<const Area*>& out) const
{
    const std::size_t from = out.size();
    for (const auto& [name, area] : contents_.areas)
        if (std::string_view(name).substr(0, prefix.size()) == prefix)
            out.push_back(area.get());
    world_areas::inFileOrder(out, from);
}

std::vector<const DeploymentPoint*> World::deploymentsContaining(std::string_view text) const
{
    std::vector<const DeploymentPoint*> result;
    for (const auto& [id, point] : contents_.deploymentPoints)
        if (point->name.find(text) != std::string::npos)
            result.push_back(point.get());
    return result;
}

std::vector<const DeploymentPoint*> World::deploymentsNamed(std::string_view name, int32_t al) const
{
    std::vector<const DeploymentPoint*> result;
    for (const auto& [id, point] : contents_.deploymentPoints)
        if (point->name == name && point->al == al)
            result.push_back(point.get());
    return result;
}

int32_t World::depfValue(std::string_view name) const
{
    auto it = contents_.depf.find(std::string(name));
    return it == contents_.depf.end() ? -1 : it->second;
}

} // namespace staticmodel
