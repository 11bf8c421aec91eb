#include "menuui/TooltipCollection.h"

#include "menuui/UILookup.h"

#include "base/Node.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Slider.h"
#include "ui/TextField.h"
#include "ui/Text.h"

#include <algorithm>
#include <cmath>

namespace wincontrollers {

TooltipCollection::TooltipCollection(ax::Node* root)
    : m_root(root)
    , m_text(menuui::findChildText(root, "toolTipText"))
    , m_background(menuui::findChildImageView(root, "toolTipBackground"))
{
    if (m_text != nullptr)
        m_text->setString("");
    if (m_background != nullptr)
        m_background->setVisible(false);
}

void TooltipCollection::setTooltip(ax::Node* node, const std::string& text)
{
    if (node == nullptr)
        return;
    for (auto& [owner, tooltip] : m_entries) {
        if (owner == node) {
            tooltip = text;
            return;
        }
    }
    m_entries.emplace_back(node, text);
}

const std::string* TooltipCollection::tooltipOf(const ax::Node* node) const
{
    for (const auto& [owner, tooltip] : m_entries) {
        if (owner == node)
            return &tooltip;
    }
    return nullptr;
}

bool TooltipCollection::isDynamicMultiline(const ax::Node* node) const
{
    return std::find(m_dynamicMultiline.begin(), m_dynamicMultiline.end(), node) != m_dynamicMultiline.end();
}

void TooltipCollection::selectTooltip(const ax::Node* node, int& state)
{
    if (m_text == nullptr)
        return;
    const std::string* tooltip = tooltipOf(node);
    if (tooltip == nullptr || tooltip->empty())
        return;
    m_hovered = node;
    if (m_text->getString() == *tooltip) {
        state = kSame;
    } else {
        m_text->setString(*tooltip);
        state = kChanged;
    }
}

namespace {

// A node's box in `space`'s coordinates.
ax::Rect boxIn(const ax::Node* node, const ax::Node* space)
{
    const ax::Size& size = node->getContentSize();
    const ax::Vec2 a = space->convertToNodeSpace(node->convertToWorldSpace(ax::Vec2::ZERO));
    const ax::Vec2 b = space->convertToNodeSpace(node->convertToWorldSpace({size.width, size.height}));
    return ax::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool isControl(const ax::Node* node)
{
    return dynamic_cast<const ax::ui::Button*>(node) != nullptr ||
        dynamic_cast<const ax::ui::AbstractCheckButton*>(node) != nullptr ||
        dynamic_cast<const ax::ui::Slider*>(node) != nullptr || dynamic_cast<const ax::ui::TextField*>(node) != nullptr;
}

// A shown text with something to read (a control's own label, a weapon's name beside its button).
bool isReadText(const ax::Node* node)
{
    const auto* text = dynamic_cast<const ax::ui::Text*>(node);
    return text != nullptr && !text->getString().empty();
}

// The boxes of the shown controls under `node` (buttons, check boxes, sliders, text fields) and of
// the texts read beside them, less `self` (the tooltip's own label).
void collectControls(const ax::Node* node, const ax::Node* space, const ax::Node* self, std::vector<ax::Rect>& boxes)
{
    if (!node->isVisible() || node == self)
        return;
    if (isControl(node) || isReadText(node))
        boxes.push_back(boxIn(node, space));
    for (const ax::Node* child : node->getChildren())
        collectControls(child, space, self, boxes);
}

// Strict overlap: boxes that only touch along an edge do not cover each other.
bool overlaps(const ax::Rect& a, const ax::Rect& b)
{
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
        b.getMinY() < a.getMaxY();
}

} // namespace

ax::Vec2 TooltipCollection::besideHovered(const ax::Size& size, float pointerX) const
{
    const ax::Node* space = m_text->getParent();
    const ax::Size window = m_root->getContentSize();
    const ax::Rect hovered = boxIn(m_hovered, space);
    const float halfW = size.width / 2.0f + kMargin;
    const float halfH = size.height / 2.0f + kMargin;
    const float middleY = std::round(std::max((hovered.getMinY() + hovered.getMaxY()) / 2.0f, halfH));
    const float clampedX = std::round(std::clamp(pointerX, halfW, std::max(halfW, window.width - halfW)));
    // Right of the control, left of it, below it at the pointer's x, above it: the first place
    // inside the window that covers no control; failing that, the first inside the window that
    // leaves the control's own label clear.
    const ax::Vec2 places[] = {{std::round(hovered.getMaxX() + kGap + halfW), middleY},
        {std::round(hovered.getMinX() - kGap - halfW), middleY},
        {clampedX, std::round(hovered.getMinY() - kGap - halfH)},
        {clampedX, std::round(hovered.getMaxY() + kGap + halfH)}};
    const auto boxAt = [&](const ax::Vec2& centre) {
        return ax::Rect(centre.x - halfW, centre.y - halfH, 2.0f * halfW, 2.0f * halfH);
    };
    const auto insideWindow = [&](const ax::Rect& box) {
        return box.getMinX() >= 0.0f && box.getMaxX() <= window.width && box.getMinY() >= 0.0f &&
            box.getMaxY() <= window.height;
    };
    std::vector<ax::Rect> controls;
    collectControls(m_root, space, m_text, controls);
    for (const ax::Vec2& place : places) {
        const ax::Rect box = boxAt(place);
        if (insideWindow(box) &&
            std::none_of(controls.begin(), controls.end(), [&](const ax::Rect& c) { return overlaps(box, c); }))
            return place;
    }
    for (const ax::Vec2& place : places) {
        if (insideWindow(boxAt(place)))
            return place;
    }
    // No room anywhere round it: below it, or above it when the window has no room below.
    return places[2].y - halfH >= 0.0f ? places[2] : places[3];
}

void TooltipCollection::placeTooltip(int state, const ax::Vec2& point)
{
    if (state == kNone) {
        m_hovered = nullptr;
        if (m_text != nullptr)
            m_text->setString("");
        if (m_background != nullptr)
            m_background->setVisible(false);
        return;
    }
    if (m_text == nullptr)
        return;
    const ax::Size size = m_text->getContentSize();
    if (state == kChanged) {
        // Beside the pointer, kept inside the window: never past its right edge, never below its
        // bottom, never left of its left edge.
        const float rootWidth = m_root != nullptr ? m_root->getContentSize().width : 0.0f;
        float x = std::round(std::min(rootWidth - size.width / 2.0f, std::round(std::max(point.x, size.width / 2.0f))));
        float y = std::round(std::max(point.y - size.height, size.height / 2.0f));
        if (m_hovered != nullptr && m_text->getParent() != nullptr) {
            const ax::Vec2 placed = besideHovered(size, x);
            x = placed.x;
            y = placed.y;
        }
        m_text->setPosition(x, y);
    }
    if (m_background != nullptr) {
        m_background->setVisible(true);
        m_background->setContentSize(ax::Size(size.width + 8.0f, size.height + 8.0f));
        m_background->setPosition(m_text->getPosition());
    }
}

} // namespace wincontrollers
