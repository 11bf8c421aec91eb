/*
 * Fills one statistic row with bars, or with texts and images, through controls that the
 * constructor looks up once. setBars draws a value as a share of a maximum by way of cutBar and
 * falls back to setTextForm when no bar can be drawn; setContent sets the texts and images
 * directly. The setters share the same four controls, so a later call can overwrite or hide what
 * an earlier one showed. The bars are children of the value icon and appear and vanish with it.
 */
#include "gameui/panels/StatView.h"


#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "art/Frames.h"
#include "menuui/TooltipCollection.h"
#include "menuui/UILookup.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"
#include "utils/Strings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace gameui {

StatView::StatView(ax::ui::Layout* root, const art::Frames& frames, bool blockCapitals, int segments,
    wincontrollers::TooltipCollection& tooltips, const staticmodel::StatTypeEntry& entry)
    : m_tooltips(&tooltips), m_blockCapitals(blockCapitals), m_entry(entry)
{
    m_titleText = menuui::findChildText(root, "txtTitle");
    m_valueText = menuui::findChildText(root, "txt");
    m_titleIcon = menuui::findChildImageView(root, "iconTitle");
    m_valueIcon = menuui::findChildImageView(root, "icon");
    // Bars need the value icon as their parent and their size, and only Bar entries have them; in
    // other rows both bar pointers stay null, which setBars takes as the sign to show text.
    if (m_valueIcon == nullptr || entry.displayType != staticmodel::StatDisplayType::Bar)
        return;
    const std::string name = "core-ingame/valuebar_" + std::to_string(segments) + "_" + std::to_string(segments);
    m_bar = frames.createSprite(name + ".png");
    m_alternateBar = frames.createSprite(name + "_alternate.png");
    // The alternate bar is added first, so the main bar, a later sibling at the same z-order, is
    // drawn over it.
    for (ax::Sprite* bar : {m_alternateBar, m_bar}) {
        if (bar == nullptr)
            continue;
        m_valueIcon->addChild(bar);
        bar->setContentSize(m_valueIcon->getContentSize());
        bar->setAnchorPoint(ax::Vec2::ZERO);
        bar->setPosition(ax::Vec2::ZERO);
    }
}

std::string StatView::capitals(const std::string& text) const
{
    return m_blockCapitals ? vdl::utils::toUpperAscii(text) : text;
}

void StatView::setTextForm(const std::string& title, float value)
{
    if (m_titleText == nullptr || m_valueText == nullptr)
        return;
    char text[32];
    // Three significant digits: 12.345 becomes "12.3" and 1234.5 becomes "1.23e+03".
    std::snprintf(text, sizeof text, "%.3g", static_cast<double>(value));
    m_titleText->setString(capitals(title));
    m_valueText->setString(text);
    m_titleText->setVisible(true);
    m_valueText->setVisible(true);
}

void StatView::cutBar(ax::Sprite* bar, float share) const
{
    ax::SpriteFrame* frame = bar->getSpriteFrame();
    if (frame == nullptr)
        return;
    const ax::Rect rect = frame->getRect();
    if (rect.size.width <= 0.0f || rect.size.height <= 0.0f)
        return;
    const ax::Size size = m_valueIcon->getContentSize();
    // Only the left part of the frame is sampled, but the full size is passed as the untrimmed
    // size, so the content size stays whole and the cut piece sits centred in it.
    bar->setTextureRect(ax::Rect(rect.origin.x, rect.origin.y, share * rect.size.width, rect.size.height),
        frame->isRotated(), rect.size);
    bar->setScale(size.width / rect.size.width, size.height / rect.size.height);
    bar->setAnchorPoint(ax::Vec2::ZERO);
    // Moves the centred piece back to the left edge. With a width of 100 and a share of 0.25 the
    // piece would start at 37.5; x is 12.5 - 50 = -37.5, so it starts at 0.
    bar->setPosition({share * size.width * 0.5f - size.width * 0.5f, 0.0f});
}

void StatView::setBars(const std::string& title, const std::string& tooltip, float value, float alternateValue, float maximum)
{
    // A bar can only show a share of a positive, finite maximum.
    const bool measurable = maximum > 0.0f && std::isfinite(maximum) && std::isfinite(value) && std::isfinite(alternateValue);
    if (m_valueIcon == nullptr || m_bar == nullptr || !measurable) {
        // Hiding the icon takes its child bars along, so no earlier bar stays beside the text.
        if (m_valueIcon != nullptr && m_bar != nullptr)
            m_valueIcon->setVisible(false);
        setTextForm(title, value);
        return;
    }
    if (m_titleText == nullptr)
        return;
    m_valueIcon->setVisible(true);
    m_titleText->setVisible(true);
    m_titleText->setString(capitals(title));
    m_tooltips->setTooltip(m_titleText, tooltip);
    const auto share = [maximum](float v) { return std::clamp(v / maximum, 0.0f, 1.0f); };
    cutBar(m_bar, share(value));
    if (m_alternateBar != nullptr)
        cutBar(m_alternateBar, share(alternateValue));
}

void StatView::setContent(const std::string& title, const std::string& titleImage, const std::string& titleTooltip,
    const std::string& value, const std::string& valueImage, const std::string& valueTooltip)
{
    if (m_titleText != nullptr) {
        m_titleText->setString(capitals(title));
        m_titleText->setVisible(!title.empty());
        m_tooltips->setTooltip(m_titleText, titleTooltip);
    }
    if (m_titleIcon != nullptr) {
        // An empty name loads nothing; the image is just hidden below.
        if (!titleImage.empty()) {
            menuui::setImageViewImage(m_titleIcon, titleImage);
            m_tooltips->setTooltip(m_titleIcon, titleTooltip);
        }
        m_titleIcon->setVisible(!titleImage.empty());
    }
    if (m_valueText != nullptr) {
        m_valueText->setString(capitals(value));
        m_valueText->setVisible(!value.empty());
        m_tooltips->setTooltip(m_valueText, valueTooltip);
    }
    if (m_valueIcon != nullptr) {
        if (!valueImage.empty()) {
            menuui::setImageViewImage(m_valueIcon, valueImage);
            m_tooltips->setTooltip(m_valueIcon, valueTooltip);
        }
        m_valueIcon->setVisible(!valueImage.empty());
    }
}

void StatView::hide()
{
    // The list type is spelled out because the pointers are of different classes and no common
    // type could be deduced.
    for (ax::Node* node : std::initializer_list<ax::Node*>{m_titleText, m_valueText, m_titleIcon, m_valueIcon}) {
        if (node == nullptr)
            continue;
        node->setVisible(false);
        m_tooltips->setTooltip(node, "");
    }
}

} // namespace gameui
