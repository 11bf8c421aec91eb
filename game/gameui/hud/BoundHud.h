// What one binding of the window "map-overlay"'s controls builds for the HUD, kept in one record
// that goes when the controls are unbound (gameui/hud/HudParts.h binds it through its pieces), so
// nothing outlives the controls it points at. Main thread only.
#pragma once

#include "gameui/common/Forward.h"

#include <memory>
#include <vector>

namespace gameui {

class AttackHexButton;
class CargoButtons;
class CombatAnalysis;
class CombatAnalysisPanel;
class CombatAnalysisToggle;
class EndTurnButton;
class ForceMarchButton;
class FullWeaponsView;
class JoinButtons;
class LeaderButtons;
class LoadIntoTransportButton;
class LossesMeterCollection;
class MiniWeaponsView;
class ModernUnitPanel;
class ObjectivesButton;
class RallyButton;
class ScenarioInfoPanel;
class SelectedUnitPanel;
class SidePointPanels;
class SpaceStatViews;
class UnitButtonGroup;
class WeaponButtons;

// The parts built from one binding of "map-overlay"'s controls; each is null when the layout
// lacks its controls. Destroyed when the window's controls go (unbinding, the battle's close).
struct BoundHud {
    BoundHud();
    ~BoundHud();
    BoundHud(const BoundHud&) = delete;
    BoundHud& operator=(const BoundHud&) = delete;

    // Declared in the reverse of the order they go in: the unit panels and the buttons the last,
    // the full weapons view before the compact one it refers to, the end-turn button after the
    // combat analysis that moves it.
    std::unique_ptr<UnitButtonGroup> unitButtonGroup;
    std::unique_ptr<LoadIntoTransportButton> loadButton;
    std::unique_ptr<CargoButtons> cargoButtons;
    std::unique_ptr<LeaderButtons> leaderButtons;
    std::unique_ptr<WeaponButtons> weaponButtons;
    std::unique_ptr<ModernUnitPanel> unitPanel;
    std::unique_ptr<MiniWeaponsView> miniWeapons;
    std::unique_ptr<FullWeaponsView> fullWeapons;
    std::unique_ptr<SidePointPanels> sidePanels;
    std::unique_ptr<ScenarioInfoPanel> scenarioInfo;
    std::unique_ptr<SelectedUnitPanel> selectedUnitPanel;
    std::unique_ptr<ForceMarchButton> forceMarchButton;
    std::unique_ptr<RallyButton> rallyButton;
    std::unique_ptr<JoinButtons> joinButtons;
    std::unique_ptr<ObjectivesButton> objectivesButton;
    std::unique_ptr<SpaceStatViews> spaceStats; // Space era only
    std::unique_ptr<AttackHexButton> attackHexButton;
    std::unique_ptr<EndTurnButton> endTurnButton;
    std::unique_ptr<CombatAnalysisToggle> combatToggle;
    std::unique_ptr<CombatAnalysisPanel> combatPanel; // only when there is no combatAnalysis
    std::unique_ptr<CombatAnalysis> combatAnalysis;
    std::unique_ptr<LossesMeterCollection> lossesMeters;
    std::vector<ax::Sprite*> pulsingSprites; // held by the layout
};

} // namespace gameui
