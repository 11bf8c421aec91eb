/*
 * Keeps a row of pip images in step with the phasing side's action points. Binding collects the
 * pips the layout has and records their places; each refresh then works out a points-and-silver
 * pair and hands it to showPoints, which has fitRow make and place enough pips before setting
 * pictures and visibility. The recorded places are the reference for all later placing, so they
 * must be taken before the first refresh moves anything. The last pair shown in play is kept apart
 * from the controls and outlives an unbinding.
 */
#include "gameui/hud/ActionPointsView.h"

#include "components/ActionPointsComponent.h"
#include "components/TurnCounterComponent.h"
#include "menuui/UILookup.h"
#include "state/EntityManager.h"
#include "ui/ImageView.h"

#include <algorithm>
#include <string>

namespace gameui {

ActionPointsView::ActionPointsView(const state::EntityManager& entities, const staticmodel::Mod& mod)
    : m_entities(entities), m_mod(mod)
{
}

void ActionPointsView::bindControls(ax::Node* root)
{
    m_pips.clear();
    m_container = menuui::findChildImageView(root, "actionPoints");
    if (m_container == nullptr)
        return;
    for (int n = 0; n < kLayoutPips; ++n)
        if (ax::ui::ImageView* pip = menuui::findChildImageView(m_container, "ap" + std::to_string(n)))
            m_pips.push_back(pip);
    // Taken before refresh runs, since fitRow moves and rescales these same pips and needs the
    // original places to go back to.
    m_layoutPips = m_pips.size();
    m_places.clear();
    for (const ax::ui::ImageView* pip : m_pips)
        m_places.push_back({pip->getPositionX(), pip->getPositionY(), pip->getScaleX()});
    if (!m_pips.empty())
        m_pipSize = m_pips.back()->getContentSize();
    refresh();
}

void ActionPointsView::refresh()
{
    // Refreshes may come while no controls are bound; they then change nothing.
    if (m_container == nullptr)
        return;
    const auto* turn = m_entities.getComponent<components::TurnCounterComponent>(
        m_entities.firstHolder(components::ComponentType::TurnCounter));
    if (turn == nullptr)
        return;
    // A finished battle keeps the pips its last turn ended with: the rules may roll points for a
    // turn after the end, which nobody plays.
    const bool kept = m_finished.keeps(m_entities, *turn);
    // With no row remembered from play, even a finished battle falls back to the side's present
    // points.
    const std::optional<Shown> shown = kept && m_lastShown ? m_lastShown : pointsOf(turn->phasingSide);
    if (shown)
        showPoints(*shown);
    // Once the stage is Over the remembered row is frozen, so later refreshes cannot overwrite it.
    if (turn->stage != components::TurnCounterStage::Over)
        m_lastShown = shown;
}

void ActionPointsView::clearControls()
{
    // Only the pointers are dropped, as the nodes belong to the layout. m_lastShown stays, so a
    // later binding can show the finished battle's row again.
    m_container = nullptr;
    m_pips.clear();
    m_places.clear();
    m_layoutPips = 0;
}

void ActionPointsView::fitRow(size_t count)
{
    if (m_layoutPips == 0)
        return;
    const ax::ui::ImageView* last = m_pips[m_layoutPips - 1];
    // Added pips stay in m_pips for later refreshes; when the count falls showPoints hides them
    // instead of removing them.
    while (m_pips.size() < count) {
        ax::ui::ImageView* pip = ax::ui::ImageView::create();
        pip->setIgnoreSize(last->isIgnoringSize());
        pip->setContentSize(m_pipSize);
        pip->setAnchorPoint(last->getAnchorPoint());
        m_container->addChild(pip);
        m_pips.push_back(pip);
    }
    // Puts the layout's pips back where they were, as an earlier, longer row may have narrowed
    // them.
    if (count <= m_layoutPips) {
        for (size_t k = 0; k < m_layoutPips; ++k) {
            m_pips[k]->setPosition(m_places[k].x, m_places[k].y);
            m_pips[k]->setScale(m_places[k].scale);
        }
        return;
    }
    // The row's left and bottom edges and the pips' size as the layout has them.
    const Place first = m_places.front();
    const float scale = m_places.back().scale;
    const ax::Size size = m_pipSize * scale;
    const ax::Vec2 anchor = last->getAnchorPoint();
    const float left = first.x - anchor.x * size.width;
    const float bottom = first.y - anchor.y * size.height;
    // The average spacing from first to last pip: with 7 pips from x 30 to x 270 it is 240 / 6 =
    // 40. A lone pip has no spacing to measure, so its width serves.
    const float step =
        m_layoutPips > 1 ? (m_places.back().x - first.x) / static_cast<float>(m_layoutPips - 1) : size.width;
    const float wanted = step * static_cast<float>(count - 1) + size.width;
    const float room = m_container->getContentSize().width - 2.0f * left;
    // The right margin is taken to equal the left. With left 10, width 40, step 40 and 10 pips,
    // wanted is 400; a container 340 wide has room for 320, so narrow is 0.8 and the last pip ends
    // at 330.
    const float narrow = room > 0.0f && wanted > room ? room / wanted : 1.0f;
    // A narrowed row stays centred on the layout's line.
    const float y = bottom + size.height * (1.0f - narrow) / 2.0f + anchor.y * size.height * narrow;
    for (size_t k = 0; k < m_pips.size(); ++k) {
        m_pips[k]->setPosition(left + step * narrow * static_cast<float>(k) + anchor.x * size.width * narrow, y);
        m_pips[k]->setScale(scale * narrow);
    }
}

std::optional<ActionPointsView::Shown> ActionPointsView::pointsOf(uint32_t side) const
{
    const components::ActionPointsComponent* points = m_entities.getSideActionPoints(side);
    if (points == nullptr)
        return std::nullopt;
    // Compared before subtracting because the values are unsigned: income 5 with 2 lost gives 3
    // silver, and a loss above the income gives 0 instead of wrapping round.
    const uint32_t silver = points->income > points->incomeLost ? points->income - points->incomeLost : 0;
    return Shown{points->points, silver};
}

void ActionPointsView::showPoints(const Shown& shown)
{
    // The cap comes before fitRow, which makes a widget for each missing pip up to this count.
    const uint32_t count = std::min(shown.points, kMostPips);
    fitRow(count);
    for (size_t k = 0; k < m_pips.size(); ++k) {
        // Silver pips come first: 5 points with 2 silver show two silver and three plain. Silver
        // beyond the count has no effect, since only visible pips get a picture.
        const bool visible = k < count;
        if (visible)
            m_pips[k]->loadImage(k < shown.silver ? "core-ingame/ap-silver.png" : "core-ingame/ap.png",
                ax::ui::Widget::TextureResType::PLIST);
        m_pips[k]->setVisible(visible);
    }
}

} // namespace gameui
