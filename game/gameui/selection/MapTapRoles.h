// What a tap on the battle map (gameui/selection/MapTaps.h) asks, each a small role answered by the
// object that holds it: the map's units and the rules by `BattleQueries`, the loaded battle by
// `BattleScope` (`TurnStatePort`), the settings by `core::Config`, the HUD by `HudParts`
// (`TurnHudPort`) and its notifications, and the map's display by `SelectionDisplay`; the facing and
// plan views are taken as they are.
#pragma once

#include "gameui/common/BattlePorts.h"
#include "gameui/common/MapDrawingPort.h"
#include "gameui/common/MapQueries.h"
#include "gameui/common/Forward.h"

namespace gameui {

class NotificationView;

// Who the taps ask, each for what it holds.
struct MapTapRoles {
    const MapQueries& map;
    // The loaded battle: whether its map is ready, its pregame, and the orders issued.
    TurnStatePort& battle;
    // The combat analysis's setting (`kAnalysisSetting`).
    core::Config& settings;
    // The views over the map that take a tap first, the facing view before the plan view; a unit
    // starts turning on the facing view.
    FacingView& facing;
    systems::PlanViewSystem& plan;
    // The combat analysis's views, and what the HUD is told to show (the terrain, the observer
    // label).
    TurnHudPort& hud;
    HudRequests& requests;
    // Lines for the player, shown for a while over the map.
    NotificationView& notifications;
    MapDrawingPort& drawing;
};

} // namespace gameui
