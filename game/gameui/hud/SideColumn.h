// The column of panels down the side of the battle screen, each hung under the one above: the
// scenario's information (or the deployment list while the battle deploys), the event log and the
// terrain of the looked-at hex, with the side point panels beside them. The terrain view lives as
// long as the battle screen; the scenario and side panels are built over the controls of one
// binding of "map-overlay". Main thread only.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace gameui {

class TerrainView;

// What the column is built over.
struct SideColumnServices {
    // The mod, the entity store and the queries the panels read.
    const CombatServices& combat;
    core::Config& config;
    art::Frames& mapFrames;
    staticmodel::BlueprintHelp& blueprintHelp;
    // Made once for the process by the composition; bound and unbound with each battle.
    EventLogView& eventLog;
    DeploymentView& deployment;
    // The map art of the loaded battle; null outside one.
    std::function<const staticview::WorldRepresentation*()> worldRepresentation;
    // Who plays each side: the objectives shown are a person's, never the computer's.
    const core::PlayerRoster& players;
};

class SideColumn {
public:
    // The gap between the panels of the column (the log under the scenario, the terrain under the
    // log), so that their frames never touch.
    static constexpr float kSidePanelGap = 4.0f;

    explicit SideColumn(const SideColumnServices& services);
    // The event log outlives the column and lets its controls go.
    ~SideColumn();
    SideColumn(const SideColumn&) = delete;
    SideColumn& operator=(const SideColumn&) = delete;

    void addRequiredResources(std::set<std::string>& names) const;

    // ---- Binding, below the root of "map-overlay" ----
    // The scenario's information and the side point panels, filled at once.
    void bindScenarioPanels(BoundHud& bound, ax::Node* root);
    // The terrain view (only with tooltips and a battle's world and art) and the event log.
    void bindLogAndTerrain(ax::Node* root, wincontrollers::TooltipCollection* tooltips,
        const staticmodel::World* world);
    // Hangs the log under the deployment list while it shows, else under the scenario's panel.
    void placeUnderTop(const BoundHud& bound);
    // Lets every panel of the column drop its controls.
    void unbind(BoundHud* bound);

    // The event log with its top at `extent` (when above 0), the terrain view under the log.
    void placeBelow(float extent);
    // The selected unit's hex in the terrain view; the deployment list follows the selection.
    void showSelection(int32_t entity);
    // No hex in the terrain view.
    void showNoSelection();
    // The scenario's panels after a change of the battle.
    static void refresh(BoundHud& bound);

    TerrainView& terrainView() const { return *m_terrainView; }

private:
    SideColumnServices m_services;
    std::unique_ptr<TerrainView> m_terrainView;
};

} // namespace gameui
