/*
 * Stacks the battle screen's side panels by handing an edge down the column: placeUnderTop takes
 * the bottom of the top panel, placeBelow hangs the event log from it, and the log's own position
 * then places the terrain view. The scenario and side point panels are owned by the BoundHud
 * passed in, the terrain view by the column, and the log and deployment view are borrowed.
 * bindScenarioPanels has to run before placeUnderTop for the scenario panel's edge to count.
 */
#include "gameui/hud/SideColumn.h"

#include "core/Config.h"
#include "gameui/hud/BoundHud.h"
#include "gameui/common/CombatServices.h"
#include "gameui/panels/DeploymentView.h"
#include "gameui/hud/EventLogView.h"
#include "gameui/panels/ScenarioInfoPanel.h"
#include "gameui/hud/SidePointPanels.h"
#include "gameui/panels/TerrainView.h"
#include "logic/PositionInfo.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"

namespace gameui {

namespace {

constexpr uint32_t kNoHex = 0xFFFFFFFFu; // "none" to the terrain view

} // namespace

SideColumn::SideColumn(const SideColumnServices& services) : m_services(services)
{
    const staticmodel::Mod& mod = m_services.combat.mod;
    m_terrainView = std::make_unique<TerrainView>(mod.getBlockCapitalUnitStats(), m_services.config,
        mod.showNormalTerrainValues(), mod, m_services.blueprintHelp, m_services.mapFrames);
}

SideColumn::~SideColumn() { m_services.eventLog.unbindControls(); }

void SideColumn::addRequiredResources(std::set<std::string>& names) const
{
    EventLogView::addRequiredResources(names);
}

void SideColumn::bindScenarioPanels(BoundHud& b, ax::Node* root)
{
    const CombatServices& c = m_services.combat;
    // On a second binding the new panel is constructed before the assignment destroys the old one.
    b.scenarioInfo = std::make_unique<ScenarioInfoPanel>(c.mod, c.entities, root,
        m_services.config.getString("last-loaded-scenario"), c.mod.getCampaignList());
    b.scenarioInfo->followPlayers(m_services.players);
    b.scenarioInfo->refresh();
    b.sidePanels = std::make_unique<SidePointPanels>(c.entities, root);
    b.sidePanels->refresh();
}

void SideColumn::bindLogAndTerrain(ax::Node* root, wincontrollers::TooltipCollection* tooltips,
    const staticmodel::World* world)
{
    const staticview::WorldRepresentation* representation = m_services.worldRepresentation();
    // If any of the three is missing the terrain view stays unbound, but the log is bound
    // regardless, even with a null world.
    if (tooltips != nullptr && world != nullptr && representation != nullptr)
        m_terrainView->bind(*world, *representation, root, m_services.combat.entities, m_services.combat.positions);
    m_services.eventLog.bindControls(root, world);
}

void SideColumn::placeUnderTop(const BoundHud& b)
{
    // With neither panel present the extent is 0, which placeBelow takes as no edge to hang from.
    placeBelow(m_services.deployment.isPanelVisible() ? m_services.deployment.panelBottom()
               : b.scenarioInfo                ? b.scenarioInfo->getBottomEdge()
                                               : 0.0f);
}

void SideColumn::unbind(BoundHud* b)
{
    m_terrainView->unbind();
    m_services.eventLog.unbindControls();
    m_services.deployment.unbind();
    if (b != nullptr && b->scenarioInfo)
        b->scenarioInfo->reset();
}

void SideColumn::placeBelow(float extent)
{
    // Without the panel above, the log keeps its place in the layout.
    if (extent > 0.0f)
        m_services.eventLog.placeBelow(extent - kSidePanelGap);
    // Read only after the log has moved, so the terrain view follows its new place: an extent of
    // 300 puts the log at 296, and if it then reports 120, the terrain view goes to 116.
    const float logBottom = m_services.eventLog.getPanelY();
    if (logBottom > 0.0f)
        m_terrainView->placeBelow(logBottom - kSidePanelGap);
}

void SideColumn::showSelection(int32_t entity)
{
    const uint32_t id = static_cast<uint32_t>(entity); // -1: none
    m_services.deployment.onEntitySelected(id);
    // No selection and a unit without a hex both end as kNoHex, which clears the previous unit's
    // terrain.
    const staticmodel::Hex* hex = entity != kNoSelection ? m_services.combat.positions.getHex(id) : nullptr;
    m_terrainView->update(hex != nullptr ? static_cast<uint32_t>(hex->index()) : kNoHex);
}

void SideColumn::showNoSelection() { m_terrainView->update(kNoHex); }

void SideColumn::refresh(BoundHud& b)
{
    if (b.sidePanels)
        b.sidePanels->refresh();
    if (b.scenarioInfo)
        b.scenarioInfo->refresh();
}

} // namespace gameui
