/*
 * Draws chosen hexes as filled outlines in one draw node and tells which hex lies under a point.
 * setWorld comes first, as it builds the outline table; without a world, show draws nothing and
 * hexAt gives -1. Each show starts from an empty node.
 */
#include "art/HexOutlineOverlay.h"

#include "2d/DrawNode.h"
#include "art/Frames.h"
#include "art/MapLayout.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <array>

namespace art {

HexOutlineOverlay::HexOutlineOverlay(ax::Node& parent, const staticmodel::Mod& mod, const Frames& frames)
    : m_mod(mod), m_node(ax::DrawNode::create(frames.getScale()))
{
    // This reference keeps the node valid for the destructor even if the parent goes first.
    m_node->retain();
    parent.addChild(m_node);
}

HexOutlineOverlay::~HexOutlineOverlay()
{
    m_node->removeFromParent();
    m_node->release();
}

void HexOutlineOverlay::setWorld(const staticmodel::World* world)
{
    clear();
    // The pointer is borrowed and read by later show calls, so set another world or null before
    // this one is destroyed.
    m_world = world;
    m_outline = world != nullptr ? std::make_unique<HexOutline>(*world) : nullptr;
}

void HexOutlineOverlay::show(const std::set<int32_t>& hexes, const ax::Color4F& line, const ax::Color4F& fill)
{
    clear();
    if (m_world == nullptr)
        return;
    const auto& corners = HexOutline::cornerOffsets();
    for (int32_t index : hexes) {
        if (index < 0 || index >= m_world->hexCount())
            continue;
        const ax::Vec2 centre = m_world->hexAt(index)->centre();
        std::array<ax::Vec2, 6> points;
        // The sum is rounded, not its parts; rounding centre and offset separately could open gaps
        // between neighbouring hexes.
        for (size_t k = 0; k < points.size(); ++k)
            points[k] = layerPosition(m_mod, centre + corners[k]);
        m_node->drawPolygon(points.data(), static_cast<int>(points.size()), fill, m_node->getLineWidth(), line);
        // Records just the hexes drawn, so shown leaves out skipped indices.
        m_shown.insert(index);
    }
}

int32_t HexOutlineOverlay::hexAt(ax::Vec2 mapPoint) const
{
    const OutlineTile* tile = m_outline ? m_outline->tileAt(mapPoint) : nullptr;
    // A ring tile is found but carries -1, the same answer as outside the table.
    return tile != nullptr ? tile->hexIndex : -1;
}

ax::Vec2 HexOutlineOverlay::layerPoint(ax::Vec2 mapPoint) const
{
    return layerPosition(m_mod, mapPoint);
}

void HexOutlineOverlay::clear()
{
    m_node->clear();
    m_shown.clear();
}

} // namespace art
