// What the selection (gameui/selection/UnitSelection.h) asks of those that hold it: the local player's
// orders of `BattleScope` and the selection's buttons and panels of `HudParts` (through the turns'
// roles, gameui/common/BattlePorts.h), the plan view, and the map's display of the selection.
#pragma once

#include "gameui/common/BattlePorts.h"
#include "gameui/common/MapDrawingPort.h"
#include "gameui/common/Forward.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/common/HexOrderSorting.h"

#include <cstdint>
#include <set>

namespace gameui {

// Who the selection asks, each for what it holds.
struct SelectionRoles {
    // Whether there is a local player, its orders, the unit they have selected and the units that
    // can still act (`BattleScope`).
    TurnStatePort& battle;
    // The weapon, leader and load buttons following the selection (`HudParts`), and what the HUD
    // is told to show of it.
    TurnHudPort& hud;
    HudRequests& requests;
    // Follows the selected unit when it has a plan.
    systems::PlanViewSystem& plan;
    MapDrawingPort& drawing;
};

} // namespace gameui
