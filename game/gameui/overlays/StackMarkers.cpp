#include "gameui/overlays/StackMarkers.h"

#include "2d/DrawNode.h"
#include "base/Color4F.h"

#include <algorithm>

namespace gameui {

namespace stack_markers {

// Each counter below peeks out by this share of the counter's height, down and to the right.
constexpr float kStep = 0.45f;
const ax::Color4F kFill(0.16f, 0.15f, 0.13f, 1.0f);
const ax::Color4F kEdge(0.92f, 0.90f, 0.84f, 1.0f);

} // namespace stack_markers

StackMarkers::StackMarkers(ax::Node& parent, ax::Size counter) : m_node(ax::DrawNode::create()), m_counter(counter)
{
    m_node->retain();
    parent.addChild(m_node);
}

StackMarkers::~StackMarkers()
{
    m_node->removeFromParent();
    m_node->release();
}

void StackMarkers::show(const std::vector<Stack>& stacks)
{
    std::vector<Stack> marked;
    for (const Stack& s : stacks)
        if (s.count >= 2)
            marked.push_back(s);
    if (marked == m_marked)
        return;
    m_marked = std::move(marked);
    m_node->clear();
    const float step = m_counter.height * stack_markers::kStep;
    const ax::Vec2 half(m_counter.width * 0.5f, m_counter.height * 0.5f);
    for (const Stack& s : m_marked) {
        // The lowest first, so that each one above covers it but its edge.
        for (int below = std::min(s.count - 1, kMostShownBelow); below >= 1; --below) {
            const ax::Vec2 at = s.centre + ax::Vec2(step, -step) * static_cast<float>(below);
            const ax::Vec2 corners[] = {at - half, {at.x + half.x, at.y - half.y}, at + half, {at.x - half.x, at.y + half.y}};
            m_node->drawPolygon(corners, 4, stack_markers::kFill, 1.0f, stack_markers::kEdge);
        }
    }
}

} // namespace gameui
