// Darkens the hexes the local side cannot see. Hidden hexes get a black tile; visible hexes next
// to hidden ones get an edge tile shaped by which of their six neighbours are hidden, and the ring
// of cells around the map is treated alike, so the fog has soft borders. On maps with hills the
// tiles stand at the hex's height, and hexes with a lower neighbour use the height shader. On
// worlds whose base terrain the mod lists for animated fog, the fog is made of randomly chosen,
// randomly offset animations from a generator of the overlay's own, seeded per scenario.
// Sprites are reused, never destroyed. Main thread only.
#pragma once

#include "gameui/common/Forward.h"

#include "base/Vec2.h"
#include "gameui/overlays/OverlaySupport.h"

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace gameui {

class FogOverlay {
public:
    // Without the height texture "core-ingame-alpha-height.png" the overlay logs one warning and
    // draws nothing.
    FogOverlay(ax::Node& parent, const staticmodel::Mod& mod, vdl::utils::ShaderManager& shaders,
        const art::Frames& frames, art::FrameAnimationManager& animations);
    ~FogOverlay();
    FogOverlay(const FogOverlay&) = delete;
    FogOverlay& operator=(const FogOverlay&) = delete;

    // Decides whether the fog is animated and seeds its generator from the world's name.
    void setWorld(const staticmodel::World* world);
    void clear();
    void hideAll();
    // One bit per hex index, set when the local side sees the hex.
    void showVisibility(const std::vector<bool>& visible);
    void update(float dt);
    void addRequiredResources(std::set<std::string>& names) const;

    bool usable() const { return m_heightTexture != nullptr; }
    bool animated() const { return m_animated; }
    bool heightMode() const { return m_heightMode; }
    // ---- For tests ----
    const SpritePool& heightTiles() const { return m_height; }
    const SpritePool& flatTiles() const { return m_flat; }
    // The frame names of the shown tiles, in drawing order.
    std::vector<std::string> shownTileNames() const;

private:
    struct Record {
        ax::Sprite* sprite = nullptr; // held by the parent
        const art::FrameAnimation* animation = nullptr;
        bool nearFlag = false;
        float time = 0.0f;
        int32_t level = 0;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
    };
    struct Cell {
        ax::Vec2 centre;
        int32_t col;
        int32_t row;
    };

    void drawTile(int32_t tile, int32_t level, bool lower, ax::Vec2 point, int32_t heightMask);
    int32_t fogMask(int32_t col, int32_t row, const std::vector<bool>& visible) const;
    bool visibleAt(int32_t col, int32_t row, const std::vector<bool>& visible) const;
    bool inMap(int32_t col, int32_t row) const;
    void borderCells(std::vector<Cell>& out) const;
    void showAnimated(const std::vector<bool>& visible);
    void placeRecord(Record& record, const art::FrameAnimation* animation, ax::Vec2 point, int32_t level,
        bool withOffset);
    float randomUnit(); // 0 to 0.9999 in steps of 0.0001

    const staticmodel::Mod& m_mod;
    const staticmodel::World* m_world = nullptr;
    ax::Node& m_parent;
    art::FrameAnimationManager& m_animations;
    SpritePool m_height;
    SpritePool m_flat;
    OverlayPrograms m_programs;
    ax::Vec2 m_hexSpacing;
    float m_hillHeight = 0.0f;
    ax::Texture2D* m_heightTexture = nullptr; // retained
    float m_heightFactor = 0.0f;
    const art::Frames& m_frames;
    std::vector<std::string> m_nearAnimations;
    std::vector<std::string> m_farAnimations;
    std::vector<Record> m_hexRecords;
    std::vector<Record> m_borderRecords;
    bool m_animated = false;
    std::vector<bool> m_pending;
    bool m_heightMode = false;
    std::mt19937 m_random;
    std::vector<int32_t> m_shownTiles; // tile numbers, in drawing order
    std::vector<ax::SpriteFrame*> m_tileFrames;   // tiles 0 to 65, found once per world; held by the cache
    std::vector<ax::SpriteFrame*> m_heightFrames; // masks 0 to 63, likewise
    std::vector<bool> m_tileLooked;               // whether the tile was looked up (and warned about)
};

} // namespace gameui
