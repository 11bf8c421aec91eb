/*
 * Fills a panel with a vertical list of modifier rows, growing it from the one row the layout
 * designs. Two sets of lists are kept: m_icons, m_amounts and m_details hold the modifier nodes
 * available for reuse, while the m_row lists name the nodes of the current update from top to
 * bottom. findFirstRow comes first, because it supplies the nodes to copy and the measurements.
 * Each update then calls beginRows, adds its rows with appendRow and ends in layout, which stacks
 * them from the bottom up.
 */
#include "gameui/combat/ModifierColumn.h"

#include "2d/DrawNode.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "art/Frames.h"
#include "menuui/UILookup.h"
#include "ui/Text.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace gameui {

ModifierColumn::ModifierColumn(ax::Node* root, art::Frames& frames, bool attacker, std::string_view referenceFrame)
    : m_root(root), m_frames(frames), m_attacker(attacker)
{
    // Without the reference frame the icon size stays at the class defaults of 32 by 32, and row
    // steps are computed from those.
    if (const ax::SpriteFrame* frame = frames.findFrame(referenceFrame)) {
        m_iconWidth = frame->getOriginalSizeInPixels().width;
        m_iconHeight = frame->getOriginalSizeInPixels().height;
    }
}

void ModifierColumn::findFirstRow(const std::string& textPrefix, const std::string& spritePrefix)
{
    const std::string side = this->side();
    // Each part is looked up on its own, and a missing one leaves its list empty. hasRowTemplate
    // tells whether all three were found.
    if (ax::ui::Text* amount = menuui::findChildText(m_root, textPrefix + side + "ModifierAmount0"))
        m_amounts.push_back(amount);
    if (ax::ui::Text* detail = menuui::findChildText(m_root, textPrefix + side + "ModifierDetails0"))
        m_details.push_back(detail);
    if (ax::Sprite* icon = menuui::findChildSprite(m_root, spritePrefix + side + "ModifierIcon0")) {
        // The scale is set on the first icon before any copies exist, so ensureModifierRow passes
        // it on to the later ones.
        m_frames.applyScale(*icon);
        m_icons.push_back(icon);
    }
    // The measurements below start from the icon; without it, margin, gap and text offset keep
    // their defaults.
    if (m_icons.empty())
        return;
    const ax::Vec2 icon = m_icons[0]->getPosition();
    m_margin = icon.x;
    // The designed distance to the strength icon, less one icon height, is the gap. Icon at y 100,
    // strength at 60 and height 32 give 8, so layout's step of 32 + 8 repeats the designed 40.
    if (const ax::Sprite* modified = menuui::findChildSprite(m_root, spritePrefix + side + "ModifiedStrength"))
        m_rowGap = icon.y - modified->getPositionY() - m_iconHeight;
    if (!m_amounts.empty())
        m_textOffsetY = m_amounts[0]->getPositionY() - icon.y;
}

void ModifierColumn::beginRows(float height)
{
    m_height = height;
    m_rowIcons.clear();
    m_rowAmounts.clear();
    m_rowDetails.clear();
    // The choice made by setDetailsShown lasts for one update, so it must be made after this call.
    m_detailsShown = true;
}

// Any of the three may be null for a row without that part. All three lists still grow together,
// because layout refuses lists of unequal length.
void ModifierColumn::appendRow(ax::Node* icon, ax::ui::Text* amount, ax::ui::Text* detail)
{
    m_rowIcons.push_back(icon);
    m_rowAmounts.push_back(amount);
    m_rowDetails.push_back(detail);
}

void ModifierColumn::ensureModifierRow(size_t index)
{
    // An icon height of 32 gives 36.8, rounded to 37. This y is provisional for rows that are
    // later listed, since layout sets theirs anew.
    const float step = std::nearbyint(m_iconHeight * 1.15f);
    // The lists are topped up separately, so a shorter one catches up with the others. Each must
    // already hold an element, as back() is what gets copied.
    while (m_amounts.size() <= index || m_details.size() <= index || m_icons.size() <= index) {
        const auto cloneBelow = [step](ax::ui::Text* last) {
            auto* copy = static_cast<ax::ui::Text*>(last->clone());
            last->getParent()->addChild(copy);
            copy->setPosition(last->getPosition() - ax::Vec2(0.0f, step));
            return copy;
        };
        if (m_amounts.size() <= index)
            m_amounts.push_back(cloneBelow(m_amounts.back()));
        if (m_details.size() <= index)
            m_details.push_back(cloneBelow(m_details.back()));
        if (m_icons.size() <= index) {
            // Drawn as the row above: its anchor and scale too, or the picture comes out at
            // another size and off its row.
            ax::Sprite* last = m_icons.back();
            ax::Sprite* icon = ax::Sprite::create();
            last->getParent()->addChild(icon);
            icon->setAnchorPoint(last->getAnchorPoint());
            icon->setScale(last->getScaleX(), last->getScaleY());
            icon->setPosition(last->getPosition() - ax::Vec2(0.0f, step));
            m_icons.push_back(icon);
        }
    }
}

void ModifierColumn::hideModifierRowsFrom(size_t first)
{
    for (size_t i = first; i < m_amounts.size(); ++i)
        m_amounts[i]->setVisible(false);
    for (size_t i = first; i < m_icons.size(); ++i)
        m_icons[i]->setVisible(false);
    for (size_t i = first; i < m_details.size(); ++i)
        m_details[i]->setVisible(false);
}

ax::SpriteFrame* ModifierColumn::modifierIcon(std::string_view prefix, std::string_view icon, bool lowerCaseToo) const
{
    const std::string first = std::string(prefix) + vdl::utils::camelToKebab(icon) + ".png";
    if (ax::SpriteFrame* frame = m_frames.findFrame(first))
        return frame;
    if (lowerCaseToo) {
        std::string lower(icon);
        // The character goes through unsigned char because std::tolower is undefined for negative
        // values other than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (ax::SpriteFrame* frame = m_frames.findFrame(std::string(prefix) + lower + ".png"))
            return frame;
    }
    logger_log(LOGGER_WARNING, "Missing modifier icon: '%s'", first.c_str());
    return nullptr;
}

void ModifierColumn::layout(ax::DrawNode* backdrop, float y0)
{
    if (m_rowIcons.empty() || m_rowIcons.size() != m_rowAmounts.size() || m_rowIcons.size() != m_rowDetails.size())
        return;
    float y = m_margin + y0;
    // Counting down places the last appended row lowest. With y0 0, margin 16, icon height 32 and
    // gap 8, three rows stand at 96, 56 and 16 from top to bottom. A null part is skipped, but its
    // row still takes up its step.
    for (size_t i = m_rowIcons.size(); i-- > 0;) {
        if (m_rowIcons[i] != nullptr)
            m_rowIcons[i]->setPosition(m_rowIcons[i]->getPositionX(), y);
        if (m_rowAmounts[i] != nullptr)
            m_rowAmounts[i]->setPosition(m_rowAmounts[i]->getPositionX(), y + m_textOffsetY);
        // A detail left out by setDetailsShown must get no box either, or an empty backdrop would
        // stand beside the panel.
        if (ax::ui::Text* detail = m_rowDetails[i]; detail != nullptr && m_detailsShown) {
            placeOutsidePanel(*detail, *m_root, m_textsOnLeft, y + m_textOffsetY);
            menuui::drawTextBackdrop(detail, backdrop);
        }
        y += m_iconHeight + m_rowGap;
    }
}

void ModifierColumn::setDetailsVisible(bool visible)
{
    // The update's own choice wins: passing true does not bring back details that setDetailsShown
    // turned off.
    for (ax::ui::Text* detail : m_rowDetails)
        if (detail != nullptr)
            detail->setVisible(visible && m_detailsShown);
}

float ModifierColumn::widestDetail() const
{
    float widest = 0.0f;
    if (m_detailsShown)
        for (const ax::ui::Text* detail : m_rowDetails)
            if (detail != nullptr)
                widest = std::max(widest, detail->getContentSize().width);
    return widest;
}

void placeOutsidePanel(ax::ui::Text& text, const ax::Node& root, bool onLeft, float y)
{
    if (onLeft) {
        text.setTextHorizontalAlignment(ax::TextHAlignment::RIGHT);
        // The width is subtracted because x is taken as the text's left edge: a width of 80 gives
        // -86, so the text ends at -6. The string must therefore be final before this call.
        text.setPosition(-6.0f - text.getContentSize().width, y);
    } else {
        text.setTextHorizontalAlignment(ax::TextHAlignment::LEFT);
        text.setPosition(root.getContentSize().width + 6.0f, y);
    }
}

} // namespace gameui
