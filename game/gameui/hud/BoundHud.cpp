/*
 * Holds the constructor and destructor of the HUD record where the part types are complete, as
 * deleting through its unique pointers requires.
 */
#include "gameui/hud/BoundHud.h"

#include "gameui/hud/CargoButtons.h"
#include "gameui/combat/CombatAnalysis.h"
#include "gameui/hud/EndTurnButton.h"
#include "gameui/hud/FormationButtons.h"
#include "gameui/panels/FullWeaponsView.h"
#include "gameui/hud/JoinButtons.h"
#include "gameui/hud/LossesMeters.h"
#include "gameui/panels/MiniWeaponsView.h"
#include "gameui/panels/ModernUnitPanel.h"
#include "gameui/hud/OffMapButtons.h"
#include "gameui/panels/ScenarioInfoPanel.h"
#include "gameui/panels/SelectedUnitPanel.h"
#include "gameui/hud/SidePointPanels.h"
#include "gameui/panels/SpaceStatViews.h"
#include "gameui/hud/UnitButtonGroup.h"
#include "gameui/panels/WeaponButtons.h"

namespace gameui {

// Needs the complete types too: should construction throw, the members already made are destroyed
// here.
BoundHud::BoundHud() = default;
BoundHud::~BoundHud() = default;

} // namespace gameui
