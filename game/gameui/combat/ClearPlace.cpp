/*
 * Finds where a box can stand inside an area without covering given rectangles, and measures the
 * boxes that search needs from the node tree. Callers get the moving box's extent from drawnExtent
 * and the obstacles from shownSiblingBoxes, both in the space of the node's parent, and pass them
 * with an area in that same space. The search builds candidate positions from edges, sorts them by
 * distance and returns the first that is clear. Nothing is kept between calls and no node is
 * moved.
 */
#include "gameui/combat/ClearPlace.h"

#include "base/Node.h"
#include "ui/Text.h"

#include <algorithm>
#include <cmath>

namespace gameui {

namespace {

// A shown node draws something unless it is a text with nothing to read or has no size.
bool drawsSomething(const ax::Node& node)
{
    if (const auto* text = dynamic_cast<const ax::ui::Text*>(&node))
        return !text->getString().empty();
    return node.getContentSize().width > 0.0f && node.getContentSize().height > 0.0f;
}

// The box of `node` in the space of `space` (an ancestor's parent).
ax::Rect boxIn(const ax::Node& node, const ax::Node& space)
{
    const ax::Size size = node.getContentSize();
    // All four corners are converted because a rotated node's extremes may lie at any of them; the
    // result is the upright box around them.
    const ax::Vec2 corners[] = {{0.0f, 0.0f}, {size.width, 0.0f}, {0.0f, size.height}, {size.width, size.height}};
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    bool first = true;
    for (const ax::Vec2& corner : corners) {
        const ax::Vec2 p = space.convertToNodeSpace(node.convertToWorldSpace(corner));
        // The first corner seeds the limits. Starting from the zeros above would stretch every box
        // to include the origin.
        minX = first ? p.x : std::min(minX, p.x);
        maxX = first ? p.x : std::max(maxX, p.x);
        minY = first ? p.y : std::min(minY, p.y);
        maxY = first ? p.y : std::max(maxY, p.y);
        first = false;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

ax::Rect unite(const ax::Rect& a, const ax::Rect& b)
{
    const float minX = std::min(a.getMinX(), b.getMinX());
    const float minY = std::min(a.getMinY(), b.getMinY());
    return {minX, minY, std::max(a.getMaxX(), b.getMaxX()) - minX, std::max(a.getMaxY(), b.getMaxY()) - minY};
}

void uniteShown(const ax::Node& node, const ax::Node& space, ax::Rect& box)
{
    // A hidden child takes its whole subtree with it, but a shown child that draws nothing itself
    // is still searched, since its own children may draw.
    for (const ax::Node* child : node.getChildren()) {
        if (!child->isVisible())
            continue;
        if (drawsSomething(*child))
            box = unite(box, boxIn(*child, space));
        uniteShown(*child, space, box);
    }
}

bool overlaps(const ax::Rect& a, const ax::Rect& b)
{
    // The comparisons are strict, so boxes that merely share an edge do not overlap. The search
    // depends on this, as its candidates lie exactly against the edges of obstacles.
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

} // namespace

std::optional<ax::Vec2> clearPositionNear(ax::Vec2 wanted, const ax::Rect& extent, const ax::Rect& area,
    const std::vector<ax::Rect>& everything)
{
    // What lies off the area cannot be in the way.
    std::vector<ax::Rect> taken;
    taken.reserve(everything.size());
    for (const ax::Rect& r : everything)
        if (overlaps(r, area))
            taken.push_back(r);
    // Positions that put the box's left (bottom) edge or its right (top) edge against an edge.
    std::vector<float> xs{wanted.x, area.getMinX() - extent.getMinX(), area.getMaxX() - extent.getMaxX()};
    std::vector<float> ys{wanted.y, area.getMinY() - extent.getMinY(), area.getMaxY() - extent.getMaxY()};
    for (const ax::Rect& r : taken) {
        // For an obstacle from x = 10 to 30 and an extent from -5 to 15, these give 35 (the box's
        // left edge at 30) and -5 (its right edge at 10).
        xs.push_back(r.getMaxX() - extent.getMinX());
        xs.push_back(r.getMinX() - extent.getMaxX());
        ys.push_back(r.getMaxY() - extent.getMinY());
        ys.push_back(r.getMinY() - extent.getMaxY());
    }
    const auto clear = [&](float x, float y) {
        const ax::Rect box(x + extent.getMinX(), y + extent.getMinY(), extent.size.width, extent.size.height);
        // Lying flush with the area's border is allowed. A box larger than the area fails here for
        // every candidate.
        if (box.getMinX() < area.getMinX() || box.getMaxX() > area.getMaxX() || box.getMinY() < area.getMinY() ||
            box.getMaxY() > area.getMaxY())
            return false;
        return std::none_of(taken.begin(), taken.end(), [&](const ax::Rect& r) { return overlaps(box, r); });
    };
    // Nearest first (the sum of the moves, then the smaller horizontal move, then the order made),
    // so that the first clear one is the answer and many boxes in the way cost little.
    struct Candidate {
        float move;
        float across;
        float x;
        float y;
    };
    std::vector<Candidate> candidates;
    // With n obstacles there are 3 + 2n values on each axis, so 10 obstacles make 23 × 23 = 529
    // candidates.
    candidates.reserve(xs.size() * ys.size());
    for (const float x : xs) {
        const float across = std::abs(x - wanted.x);
        for (const float y : ys)
            candidates.push_back({across + std::abs(y - wanted.y), across, x, y});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // For a wanted (0, 0), positions (3, 1) and (1, 3) both move 4, and (1, 3) wins with the
        // smaller horizontal move. The wanted position itself moves 0, so it is returned whenever
        // it is clear.
        return a.move < b.move || (a.move == b.move && a.across < b.across);
    });
    for (const Candidate& c : candidates)
        if (clear(c.x, c.y))
            return ax::Vec2{c.x, c.y};
    return std::nullopt;
}

ax::Vec2 nearestClearPosition(ax::Vec2 wanted, const ax::Rect& extent, const ax::Rect& area,
    const std::vector<ax::Rect>& taken)
{
    if (const std::optional<ax::Vec2> clear = clearPositionNear(wanted, extent, area, taken))
        return *clear;
    // Nowhere clear: at least on the screen, its top left corner first.
    ax::Vec2 best = wanted;
    // The outer max and min decide what wins when the box does not fit. With an area from 0 to 100
    // and an extent from 0 to 120, a wanted x of 10 becomes -20 and then 0, so the left edge stays
    // in view and the right one runs over. Vertically the top edge wins in the same way.
    best.x = std::max(std::min(wanted.x, area.getMaxX() - extent.getMaxX()), area.getMinX() - extent.getMinX());
    best.y = std::min(std::max(wanted.y, area.getMinY() - extent.getMinY()), area.getMaxY() - extent.getMaxY());
    return best;
}

ax::Rect drawnExtent(const ax::Node& node)
{
    const ax::Node* parent = node.getParent();
    // Without a parent there is no space to measure in, so the node's own size is returned and its
    // children are not counted.
    if (parent == nullptr)
        return {ax::Vec2::ZERO, node.getContentSize()};
    ax::Rect box = boxIn(node, *parent);
    uniteShown(node, *parent, box);
    const ax::Vec2 at = node.getPosition();
    // Taking the position off makes the extent independent of where the node stands now, so it can
    // be tried at any candidate position.
    return {box.origin - at, box.size};
}

std::vector<ax::Rect> shownSiblingBoxes(const ax::Node& node, const std::vector<const ax::Node*>& passOver)
{
    std::vector<ax::Rect> boxes;
    const ax::Node* parent = node.getParent();
    if (parent == nullptr)
        return boxes;
    for (const ax::Node* sibling : parent->getChildren()) {
        if (sibling == &node || !sibling->isVisible() || !drawsSomething(*sibling) ||
            std::find(passOver.begin(), passOver.end(), sibling) != passOver.end())
            continue;
        // This is the sibling's own box; its children are not added to it.
        boxes.push_back(boxIn(*sibling, *parent));
    }
    return boxes;
}

} // namespace gameui
