/*
 * Shows each side's special points by choosing a ready-made picture for its panel, not by drawing
 * a bar. The constructor collects the panels found in the layout, and refresh walks the action
 * point holders, using each one's side index to pick the panel and its allegiance to name the
 * picture.
 */
#include "gameui/hud/SidePointPanels.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "menuui/UILookup.h"
#include "state/EntityManager.h"
#include "staticmodel/SideSpec.h"
#include "utils/Log.h"

#include <algorithm>
#include <string>

namespace gameui {

SidePointPanels::SidePointPanels(const state::EntityManager& entities, ax::Node* root) : m_entities(entities)
{
    // The order matters: refresh indexes m_panels by side, so sp0 has to come before sp1.
    for (const char* name : {"sp0", "sp1"})
        if (ax::ui::ImageView* panel = menuui::findChildImageView(root, name))
            m_panels.push_back(panel);
}

void SidePointPanels::refresh()
{
    for (const state::EntityID id : m_entities.holdersInIdOrder(components::ComponentType::ActionPoints)) {
        const auto* points = m_entities.getComponent<components::ActionPointsComponent>(id);
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        // The display name is part of the picture's file name, so without one there is nothing to
        // load.
        if (allegiance == nullptr || allegiance->sideSpec == nullptr || allegiance->sideSpec->displayName.empty())
            continue;
        // A scenario that keeps no special points for the side gives it a bar of no length: there
        // is no picture to show, and its side needs no panel.
        if (points->scenarioPointsMax == 0)
            continue;
        if (points->side >= m_panels.size()) {
            logger_log(LOGGER_WARNING, "SidePointPanels: no points panel for side index %u", points->side);
            continue;
        }
        // Points above the maximum show as a full bar: 7 points of 5 give "vp-5-", the side's name
        // and "-5.png".
        const std::string name = "core-ingame/vp-" + std::to_string(points->scenarioPointsMax) + "-" + allegiance->sideSpec->displayName +
            "-" + std::to_string(std::min(points->scenarioPointsMax, points->scenarioPoints)) + ".png";
        menuui::setImageViewImage(m_panels[points->side], name);
    }
}

} // namespace gameui
