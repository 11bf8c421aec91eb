// A tap on the battle map carried out: the facing and plan views take it first, then the combat
// analysis's views; on a hex it is resolved against the selected unit's orders
// (gameui/selection/TapResolution.h) and the order issued, previewed or offered, or a unit selected or
// turned; off the hexes it fires at an off-map target or selects an off-map unit within reach. A
// long press (or a mouse click) on a hex that gives nothing outlines what can be seen from it.
// It asks the battle, the views over the map, the HUD and the map's display through their roles
// (`MapTapRoles`), and the units off the hexes of `BattleQueries` itself. Lives as long as the
// in-game UI. Main thread only.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/input/MapInputPort.h"
#include "gameui/selection/MapTapRoles.h"
#include "gameui/selection/TapResolution.h"

#include "base/Vec2.h"

#include <cstdint>
#include <memory>

namespace gameui {

class MapTaps final {
public:
    // `offMap` answers the resolution of taps off the hexes; those on them ask `roles`' map and
    // battle, and offer the chosen order to `preview` first. A tap resolves against the selection's
    // offers.
    MapTaps(const MapTapRoles& roles, const BattleQueries& offMap, OrderPreview& preview, UnitSelection& selection);

    // `layerPoint` in the map layers' points; `held` the seconds the touch lasted. A touch that moved
    // dragged the map and is no tap.
    void mapTouched(ax::Vec2 layerPoint, TouchMotion motion, TouchSource source, float held);
    // Once a frame: an offer to stack stands only while its unit stays selected, so another unit
    // selected any way (a key, a command, the turn's end) takes it and its prompt away.
    void followSelection();

private:
    // How a tap on a hex ended.
    enum class TapEnd {
        GaveNothing,    // the tap's orders and the selection go; the hex's terrain shows
        IssuedKeeping,  // an order was issued and its unit stays selected
        IssuedDropping, // an order was issued and its unit has nothing left to show
    };
    // How long the finger stayed: a long press (or a mouse click) outlines what a hex sees.
    enum class Press { Short, Long };

    void showOffer(const ChargeOffer& offer);
    // After a tap: the offers go, the selection follows the issued order, and a tap that gave
    // nothing shows the hex's terrain (and, on a long press, what can be seen from it). `leftOut`
    // is the unit the ready units' highlight leaves out (-1: none); `hex` -1: none.
    void resetTap(TapEnd end, int32_t leftOut, int32_t hex, Press press);
    void tapOffMap(ax::Vec2 point);
    // Shows the move onto a hex where another unit of the mover's side stands before it is made.
    void offerStack(const std::shared_ptr<orders::Order>& move, int32_t hex);
    // Issued through the local player's orders; nothing without them.
    void issue(const std::shared_ptr<orders::Order>& order);

    MapTapRoles m_roles;
    // What the resolution of a tap on the hexes asks: `m_roles`' map and battle, and the preview.
    TapRoles m_taps;
    const BattleQueries& m_offMap;
    OrderPreview& m_preview;
    UnitSelection& m_selection;
    SelectionOffers& m_offers;
    // The hex where the last tap offered to stack the selected unit (-1: none); only the next tap
    // may take the offer.
    int32_t m_stackOffered = -1;
    int32_t m_stackMover = -1; // the unit the offer was made for
};

} // namespace gameui
