#include "gameui/overlays/StackMarkers.h"

#include "2d/DrawNode.h"
#include "2d/Label.h"
#include "base/Color4F.h"

#include <algorithm>
#include <utility>

namespace gameui {

namespace stack_markers {

// Each counter below peeks out by this share of the counter's height, down and to the right.
constexpr float kStep = 0.45f;
const ax::Color4F kFill(0.16f, 0.15f, 0.13f, 1.0f);
const ax::Color4F kEdge(0.92f, 0.90f, 0.84f, 1.0f);

} // namespace stack_markers

StackMarkers::StackMarkers(ax::Node& parent, ax::Size counter, std::string font, float fontSize)
    : m_node(ax::DrawNode::create()), m_counter(counter), m_font(std::move(font)), m_fontSize(fontSize)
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
    m_node->removeAllChildren();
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
    if (m_font.empty())
        return;
    const std::vector<ax::Vec2> places = countPlaces();
    for (size_t i = 0; i < m_marked.size(); ++i) {
        ax::Label* count = ax::Label::createWithTTF(std::to_string(m_marked[i].count), m_font, m_fontSize);
        if (count == nullptr)
            return;
        count->setAnchorPoint({0.0f, 1.0f});
        count->setTextColor(ax::Color4B(235, 230, 214, 255));
        count->enableOutline(ax::Color4B(40, 38, 33, 255), 2);
        count->setPosition(places[i]);
        m_node->addChild(count);
    }
}

std::vector<ax::Vec2> StackMarkers::countPlaces() const
{
    // Right of the lowest counter's edge, level with the top of the pile: clear of the counters.
    const float step = m_counter.height * stack_markers::kStep;
    std::vector<ax::Vec2> places;
    for (const Stack& s : m_marked) {
        const float shown = static_cast<float>(std::min(s.count - 1, kMostShownBelow));
        places.push_back(s.centre + ax::Vec2(m_counter.width * 0.5f + step * shown + 2.0f, m_counter.height * 0.5f));
    }
    return places;
}

} // namespace gameui
