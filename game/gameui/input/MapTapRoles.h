// What a tap on the battle map (gameui/input/MapTaps.h) asks, each a small role answered by the
// object that holds it: the map's units and the rules by `BattleQueries`, the loaded battle by
// `BattleScope` (`TurnStatePort`), the settings by `core::Config`, the facing and plan views by
// `MapViews`, the HUD by `HudParts` (`TurnHudPort`) and its notifications, and the map's display by
// `SelectionDisplay`.
#pragma once

#include "gameui/BattlePorts.h"
#include "gameui/MapDrawingPort.h"
#include "gameui/MapQueries.h"
#include "gameui/Forward.h"
#include "gameui/input/HexOrderSorting.h"
#include "staticmodel/Forward.h"

#include "base/Vec2.h"

#include <cstdint>
#include <set>
#include <vector>

namespace gameui {

class NotificationView;

// The views over the map that take a tap first. Answered by `MapViews`, as the plan view lives
// below gameui.
class MapViewsPort {
public:
    // The facing view, then the plan view; true when one took the tap at the map point.
    virtual bool viewsTakeTap(ax::Vec2 point) = 0;
    // The unit starts turning on the facing view.
    virtual void beginFacing(int32_t unit) = 0;

protected:
    ~MapViewsPort() = default;
};

// Who the taps ask, each for what it holds.
struct MapTapRoles {
    const MapQueries& map;
    // The loaded battle: whether its map is ready, its pregame, and the orders issued.
    TurnStatePort& battle;
    // The combat analysis's setting (`kAnalysisSetting`).
    core::Config& settings;
    MapViewsPort& views;
    // The combat analysis's views and the terrain.
    TurnHudPort& hud;
    // Lines for the player, shown for a while over the map.
    NotificationView& notifications;
    MapDrawingPort& drawing;
};

} // namespace gameui
