/*
 * Draws the action points of the phasing side by showing, hiding and recolouring the pips found
 * when the controls were bound. Until `bindControls` has found the container, and again after
 * `clearControls`, a refresh does nothing.
 */
#include "gameui/ActionPointsView.h"

#include "components/ActionPointsComponent.h"
#include "components/TurnCounterComponent.h"
#include "menuui/UILookup.h"
#include "state/EntityManager.h"
#include "ui/ImageView.h"

#include <string>

namespace gameui {

ActionPointsView::ActionPointsView(const state::EntityManager& entities, const staticmodel::Mod& mod)
    : m_entities(entities), m_mod(mod)
{
}

void ActionPointsView::bindControls(ax::Node* root)
{
    // Emptied before the lookup, so that a layout without the container leaves no pips of the
    // former one behind.
    m_pips.clear();
    m_container = menuui::findChildImageView(root, "actionPoints");
    if (m_container == nullptr)
        return;
    for (int n = 0; n < kMaxPips; ++n)
        if (ax::ui::ImageView* pip = menuui::findChildImageView(m_container, "ap" + std::to_string(n)))
            m_pips.push_back(pip);
    refresh();
}

void ActionPointsView::refresh()
{
    if (m_container == nullptr)
        return;
    const auto* turn = m_entities.getComponent<components::TurnCounterComponent>(
        m_entities.firstHolder(components::ComponentType::TurnCounter));
    if (turn != nullptr)
        showSide(turn->phasingSide);
}

void ActionPointsView::clearControls()
{
    m_container = nullptr;
    m_pips.clear();
}

void ActionPointsView::showSide(uint32_t side)
{
    const components::ActionPointsComponent* points = m_entities.getSideActionPoints(side);
    if (points == nullptr)
        return;
    // The test avoids unsigned wrap-around. With i 5, l 3 and 4 points, silver is 2: pips 0 and 1
    // are silver, 2 and 3 use the other image, and the rest are hidden.
    const uint32_t silver = points->i > points->l ? points->i - points->l : 0;
    for (size_t k = 0; k < m_pips.size(); ++k) {
        const bool shown = k < points->points;
        if (shown)
            m_pips[k]->loadImage(k < silver ? "core-ingame/ap-silver.png" : "core-ingame/ap.png",
                ax::ui::Widget::TextureResType::PLIST);
        m_pips[k]->setVisible(shown);
    }
}

} // namespace gameui
