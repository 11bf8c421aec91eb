// The order shown before it is issued. The combat analysis's views over the map take it (in
// layouts without them, the text panel does), and the map draws it: a ranged attack marks its
// target's hex; a charge or melee draws the path to where it strikes and marks its target's hex.
// The camera keeps clear of the analysis's views whenever they change. Lives as long as the in-game
// UI and keeps nothing of the order itself: the pane holds it. The pane is the HUD's (asked through
// `TurnHudPort`, told through `HudRequests`); the drawing the map's display's
// (gameui/common/MapDrawingPort.h); where units stand and strike from the battle's queries tell.
#pragma once

#include "gameui/common/BattlePorts.h"
#include "gameui/common/MapDrawingPort.h"
#include "gameui/common/Forward.h"
#include "gameui/common/HexOrderSorting.h"

#include <cstdint>
#include <map>
#include <memory>

namespace gameui {

// The selected unit's record of `order` among its hexes' orders and its off-map attacks, or a new
// record of the order's kind: readers cast a record by its order's kind.
std::shared_ptr<orders::PossibleOrder> recordFor(const std::shared_ptr<orders::Order>& order,
    const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets);

// Previews a tap's order.
class OrderPreview final {
public:
    OrderPreview(TurnHudPort& pane, HudRequests& requests, const BattleQueries& map, MapDrawingPort& drawing)
        : m_pane(pane), m_requests(requests), m_map(map), m_drawing(drawing)
    {
    }

    // Whether the layout has a pane to preview orders in.
    bool available() const { return m_pane.hasPane(); }
    // The previewed order; null: none.
    std::shared_ptr<orders::Order> order() const { return m_pane.paneOrder(); }
    // The pane shows `order`; false when it refuses or there is none.
    bool preview(const std::shared_ptr<orders::Order>& order) { return m_pane.showInPane(order); }
    void clear();
    // Draws the previewed order on the map, its target's record taken from the selected unit's
    // orders.
    void draw(const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets);

private:
    TurnHudPort& m_pane;
    // The pane is hidden and the camera fitted through these.
    HudRequests& m_requests;
    const BattleQueries& m_map;
    MapDrawingPort& m_drawing;
};

} // namespace gameui
