// The hex outline overlay: outlines of chosen hexes of the loaded map drawn in one draw node of a
// map layer (the highlights of the plan view, the fog and height overlays). Its geometry is the
// map's hex outline table. Main thread only.
#pragma once

#include "art/HexOutline.h"
#include "base/Color4F.h"
#include "base/Vec2.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <memory>
#include <set>

namespace ax {
class DrawNode;
class Node;
}

namespace art {

class Frames;

class HexOutlineOverlay {
public:
    // The overlay's draw node goes into `parent`; lines are one point wide at the art scale.
    HexOutlineOverlay(ax::Node& parent, const staticmodel::Mod& mod, const Frames& frames);
    ~HexOutlineOverlay();
    HexOutlineOverlay(const HexOutlineOverlay&) = delete;
    HexOutlineOverlay& operator=(const HexOutlineOverlay&) = delete;

    // The map whose hexes are outlined (null: none; what was shown is cleared).
    void setWorld(const staticmodel::World* world);
    // Outlines the hexes `hexes` (indices of the map; others are skipped), replacing what was
    // shown, with `fill` inside each.
    void show(const std::set<int32_t>& hexes, const ax::Color4F& line = ax::Color4F(1.0f, 1.0f, 1.0f, 0.9f),
        const ax::Color4F& fill = ax::Color4F(0.0f, 0.0f, 0.0f, 0.0f));
    void clear();

    // The map's hex under `mapPoint` (map units); -1 off the map or without one.
    int32_t hexAt(ax::Vec2 mapPoint) const;
    // Where `mapPoint` lies in the overlay's layer.
    ax::Vec2 layerPoint(ax::Vec2 mapPoint) const;

    const HexOutline* outline() const { return m_outline.get(); }
    const std::set<int32_t>& shown() const { return m_shown; }
    ax::DrawNode& node() const { return *m_node; }

private:
    const staticmodel::Mod& m_mod;
    ax::DrawNode* m_node; // retained, in the parent
    std::unique_ptr<HexOutline> m_outline;
    const staticmodel::World* m_world = nullptr;
    std::set<int32_t> m_shown;
};

} // namespace art
