/*
 * Shows one layout panel sized around a modifier column, with a tally mark for each attack and a
 * bar scaled to the chance of success. begin comes first on each showing, then either
 * showColumnOnly or showOdds, and both let the column draw its boxes into the panel's shared
 * backdrop. The summary is looked up only in showOdds, so setTextVisible and contentWidth must
 * cope with not having one. Marks made here are added to the layout's node tree and reused on
 * later showings.
 */
#include "gameui/combat/OddsPanel.h"

#include "2d/DrawNode.h"
#include "2d/Sprite.h"
#include "art/Frames.h"
#include "gameui/combat/ModifierColumn.h"
#include "menuui/UILookup.h"
#include "ui/Text.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace gameui {

OddsPanel::OddsPanel(ax::Node* root, art::Frames& frames) : m_root(root), m_frames(frames)
{
    m_root->setVisible(false);
    m_backdrop = ax::DrawNode::create();
    m_root->addChild(m_backdrop, -100000);
}

void OddsPanel::findFirstTally(const std::string& name)
{
    // When the mark is missing m_tallies stays empty, which showOdds takes as its sign to stop
    // early.
    if (ax::Sprite* tally = menuui::findChildSprite(m_root, name))
        m_tallies.push_back(tally);
    else
        logger_log(LOGGER_WARNING, "Missing control '%s'", name.c_str());
}

void OddsPanel::begin(bool textsOnLeft)
{
    // Boxes add up in the draw node, so those of the previous showing must go before the column
    // draws new ones.
    m_backdrop->clear();
    m_textsOnLeft = textsOnLeft;
    m_root->setVisible(true);
}

void OddsPanel::showColumnOnly(ModifierColumn& column)
{
    m_root->setContentSize({m_root->getContentSize().width, column.height()});
    column.layout(m_backdrop, 0.0f);
}

void OddsPanel::growTallies(int count)
{
    ax::Sprite* first = m_tallies[0];
    ax::Vec2 p = first->getPosition();
    const float w = first->getContentSize().width;
    // New marks continue from the first mark's place, counting the marks already there.
    for (size_t i = 1; i < m_tallies.size(); ++i)
        p = m_tallies[i]->getPosition();
    // Marks are only added here; when fewer are needed, showOdds hides the surplus.
    while (static_cast<int>(m_tallies.size()) < count) {
        ax::Sprite* tally = m_frames.createEmptySprite();
        first->getParent()->addChild(tally);
        m_tallies.push_back(tally);
        p.x += std::ceil(w * 1.1f);
        // The size is read after the push, so the fifth mark gets the extra gap and sets off the
        // first four. With width 12 the steps are 14, and 23 before the fifth: offsets 0, 14, 28,
        // 42, 65, 79.
        if (m_tallies.size() == 5)
            p.x += std::ceil(w * 0.7f);
        tally->setPosition(p);
        tally->setSpriteFrame(first->getSpriteFrame());
        tally->setAnchorPoint(first->getAnchorPoint());
    }
}

void OddsPanel::showOdds(ModifierColumn& column, const std::string& summaryName, int count, float chance,
    const std::string& summaryText)
{
    if (m_tallies.empty())
        return;
    m_summary = menuui::findChildText(m_root, summaryName);
    m_frames.applyScale(*m_tallies[0]);
    m_chanceBar = menuui::findChildSprite(m_root, "chanceToHitBar");
    m_chanceBarBackground = menuui::findChildSprite(m_root, "chanceToHitBarBackground");
    for (ax::Sprite* bar : {m_chanceBar, m_chanceBarBackground})
        if (bar != nullptr)
            m_frames.applyScale(*bar);

    growTallies(count);
    for (size_t i = 0; i < m_tallies.size(); ++i)
        m_tallies[i]->setVisible(static_cast<int>(i) < count);

    // Content size ignores a node's own scale, so the mark's height is multiplied by the art
    // scale. A column of 100, a gap of 8 and a mark of 20 at scale 0.5 give a panel 118 high, with
    // the column starting at 18.
    const float s = m_frames.getScale();
    const float h0 = m_tallies[0]->getContentSize().height;
    m_root->setContentSize({m_root->getContentSize().width, column.height() + column.rowGap() + h0 * s});
    column.layout(m_backdrop, h0 * s + column.rowGap());

    if (m_chanceBarBackground == nullptr || m_chanceBar == nullptr || m_summary == nullptr)
        return;
    // setScaleY replaces the scale applied above, so the art scale has to be multiplied in again:
    // chance 0.5 at scale 2 gives 1.
    m_chanceBar->setScaleY(chance * s);
    // The text is set before it is placed, because its position on the left depends on its width.
    m_summary->setString(summaryText);
    placeOutsidePanel(*m_summary, *m_root, m_textsOnLeft, m_summary->getPositionY());
    menuui::drawTextBackdrop(m_summary, m_backdrop);
}

void OddsPanel::hide()
{
    m_root->setVisible(false);
}

void OddsPanel::setTextVisible(bool visible, ModifierColumn& column)
{
    if (m_summary != nullptr)
        m_summary->setVisible(visible);
    column.setDetailsVisible(visible);
    // One switch hides every box, as the summary's and the details' are all drawn in this node.
    m_backdrop->setVisible(visible);
}

float OddsPanel::contentWidth(const ModifierColumn& column) const
{
    if (m_summary == nullptr)
        return 0.0f;
    return std::max(m_summary->getContentSize().width, column.widestDetail());
}

} // namespace gameui
