// The drawable representation of one loaded world: per hex its ground sprite and the frame names
// of its ground, second layer and static item; the tree patterns of the three woods; the terrain
// samples the terrain panel shows. Owns the sprites it put into the map's layers and takes them
// out again when it goes. Made by `WorldRepresentationBuilder`; main thread only.
#pragma once

#include "base/Rect.h"
#include "base/Vec2.h"
#include "utils/StringPool.h"

#include <cstdint>
#include <vector>

namespace ax {
class Sprite;
}

namespace staticview {

// One tree of a woods pattern: its frame and its offset from the hex centre in hex widths.
struct TreeSprite {
    vdl::utils::StringPool::Handle frame = nullptr;
    ax::Vec2 offset;
};

// What the terrain panel shows for a hex: first the ground's frame, then the second layer's (null
// when none).
struct TerrainSample {
    vdl::utils::StringPool::Handle frame = nullptr;
    vdl::utils::StringPool::Handle secondFrame = nullptr;
};

class WorldRepresentation {
public:
    enum class Woods { Light, Medium, Dense };

    struct HexArt {
        ax::Sprite* ground = nullptr; // in the terrain layer; null when the tile set has no frame for it
        vdl::utils::StringPool::Handle groundFrame = nullptr;
        vdl::utils::StringPool::Handle secondFrame = nullptr;
        vdl::utils::StringPool::Handle staticItemFrame = nullptr;
    };

    explicit WorldRepresentation(int32_t hexCount);
    ~WorldRepresentation();
    WorldRepresentation(const WorldRepresentation&) = delete;
    WorldRepresentation& operator=(const WorldRepresentation&) = delete;

    int32_t hexCount() const { return static_cast<int32_t>(m_hexes.size()); }
    // The art of hex `index`; null outside the map.
    const HexArt* hex(int32_t index) const
    {
        return index >= 0 && index < hexCount() ? &m_hexes[static_cast<size_t>(index)] : nullptr;
    }
    ax::Sprite* groundSprite(int32_t index) const { const HexArt* h = hex(index); return h ? h->ground : nullptr; }
    const std::vector<TreeSprite>& trees(Woods woods) const { return m_trees[static_cast<size_t>(woods)]; }
    // Whether the map is one prerendered picture rather than tiles; never here.
    bool isPrerendered() const { return false; }
    // The sample of hex `index`; null outside the map.
    const TerrainSample* terrainSample(int32_t index) const
    {
        return index >= 0 && index < hexCount() ? &m_samples[static_cast<size_t>(index)] : nullptr;
    }
    const TerrainSample& defaultTerrainSample() const { return m_defaultSample; }
    // Every sprite it placed (ground, second layer, hex sides, items, trees), in placing order.
    const std::vector<ax::Sprite*>& sprites() const { return m_sprites; }
    // Shows only the sprites placed within `area` (layer points; the caller grows it by what a
    // sprite reaches beyond its position) and hides the others, so that drawing a view of a large
    // map visits the hidden ones without queueing them. The map's view calls it when it moves.
    void showOnly(const ax::Rect& area);
    void showAll();

private:
    friend class WorldRepresentationBuilder;

    // Keeps `sprite` (already in its layer) until the representation goes.
    void own(ax::Sprite* sprite);

    std::vector<HexArt> m_hexes;
    std::vector<TerrainSample> m_samples;
    TerrainSample m_defaultSample;
    std::vector<TreeSprite> m_trees[3];
    std::vector<ax::Sprite*> m_sprites;
};

} // namespace staticview
