#include "menuui/TooltipCollection.h"

#include "menuui/UILookup.h"

#include "base/Node.h"
#include "ui/ImageView.h"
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
            // The control's box where the label is placed: the label goes right of it, else below
            // it, else above it, never over it.
            const ax::Size& over = m_hovered->getContentSize();
            const ax::Vec2 a = m_text->getParent()->convertToNodeSpace(m_hovered->convertToWorldSpace(ax::Vec2::ZERO));
            const ax::Vec2 b = m_text->getParent()->convertToNodeSpace(m_hovered->convertToWorldSpace({over.width, over.height}));
            const float halfW = size.width / 2.0f + kMargin;
            const float halfH = size.height / 2.0f + kMargin;
            const float right = std::max(a.x, b.x) + kGap + halfW;
            const float below = std::min(a.y, b.y) - kGap - halfH;
            if (right + halfW <= rootWidth) {
                x = std::round(right);
                y = std::round(std::max((a.y + b.y) / 2.0f, halfH));
            } else {
                y = std::round(below - halfH >= 0.0f ? below : std::max(a.y, b.y) + kGap + halfH);
            }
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
