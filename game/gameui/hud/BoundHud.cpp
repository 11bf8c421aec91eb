#include "gameui/BoundHud.h"

#include "gameui/CargoButtons.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/EndTurnButton.h"
#include "gameui/FormationButtons.h"
#include "gameui/FullWeaponsView.h"
#include "gameui/JoinButtons.h"
#include "gameui/LossesMeters.h"
#include "gameui/MiniWeaponsView.h"
#include "gameui/ModernUnitPanel.h"
#include "gameui/OffMapButtons.h"
#include "gameui/ScenarioInfoPanel.h"
#include "gameui/SelectedUnitPanel.h"
#include "gameui/SidePointPanels.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/UnitButtonGroup.h"
#include "gameui/WeaponButtons.h"

namespace gameui {

BoundHud::BoundHud() = default;
BoundHud::~BoundHud() = default;

} // namespace gameui
