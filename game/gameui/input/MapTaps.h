// A tap on the battle map carried out: the facing and plan views take it first, then the combat
// analysis's views; on a hex it is resolved against the selected unit's orders
// (gameui/input/TapResolution.h) and the order issued, previewed or offered, or a unit selected or
// turned; off the hexes it fires at an off-map target or selects an off-map unit within reach. A
// long press (or a mouse click) on a hex that gives nothing outlines what can be seen from it.
// It asks the battle, the views over the map, the HUD and the map's display through their roles
// (`MapTapRoles`), so it is built and tested without them. Lives as long as the in-game UI.
// Main thread only.
#pragma once

#include "gameui/BattlePorts.h"
#include "gameui/Forward.h"
#include "gameui/input/HexOrderSorting.h"
#include "gameui/input/TapResolution.h"
#include "staticmodel/Forward.h"

#include "gameui/input/BattleInputPorts.h"

#include "base/Vec2.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace gameui {


// What the taps ask of the map's units and the rules, read-only. Answered by `BattleQueries`.
class MapTapQueries {
public:
    // The map point under `layerPoint` (the map layers' points).
    virtual ax::Vec2 mapPoint(ax::Vec2 layerPoint) const = 0;
    // The hex at the map point; -1 off the hexes or without a map.
    virtual int32_t hexAtPoint(ax::Vec2 point) const = 0;
    // Whether its unit has nothing left to show once `order` is issued, so the selection goes.
    virtual bool deselectsAfterIssue(const orders::Order& order) const = 0;
    // The hexes within the turn's sight range that a unit standing on `hex` would see; none
    // without a turn or a map.
    virtual std::set<int32_t> sightHexes(int32_t hex) const = 0;

protected:
    ~MapTapQueries() = default;
};

// What the taps ask of the loaded battle. Answered by `BattleScope`.
class MapTapBattlePort {
public:
    // Taps are taken only while a battle's map is loaded and the selection's display is built.
    virtual bool mapReady() const = 0;
    // The battle is in its pregame (the deployment).
    virtual bool pregame() const = 0;
    // Issued through the local player's possible orders (nothing without them).
    virtual void issue(const std::shared_ptr<orders::Order>& order) = 0;

protected:
    ~MapTapBattlePort() = default;
};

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

// The HUD's part in a tap. Answered by `HudParts`.
class TapHudPort {
public:
    // The combat analysis's views; true when they took it (the camera then keeps clear of them).
    virtual bool analysisTakesTap(ax::Vec2 layerPoint) = 0;
    virtual void showTerrain(int32_t hex) = 0;

protected:
    ~TapHudPort() = default;
};

// The map's display of what a tap offers. Answered by `SelectionDisplay`.
class TapDrawingPort {
public:
    // The charge path with its attacked hexes marked.
    virtual void showPath(const std::vector<const staticmodel::Hex*>& path, const std::set<int32_t>& attackedHexes) = 0;
    virtual void showHexOrders(const HexOrderMap& orders) = 0;
    virtual void hideOutcomeMarkers() = 0;
    virtual void showOutlines(const std::set<int32_t>& hexes) = 0;
    // The ring round a hex looked at with a long press.
    virtual void showSightRing(int32_t hex) = 0;

protected:
    ~TapDrawingPort() = default;
};

// Who the taps ask, each for what it holds.
struct MapTapRoles {
    const MapTapQueries& map;
    MapTapBattlePort& battle;
    // The "combat-analysis-enabled" setting (`BattleSession`).
    const SettingsPort& settings;
    MapViewsPort& views;
    TapHudPort& hud;
    TapDrawingPort& drawing;
};

class MapTaps {
public:
    // `taps` and `offMap` answer the resolution of taps on and off the hexes.
    MapTaps(const MapTapRoles& roles, const TapRoles& taps, const OffMapQueries& offMap, OrderPreview& preview,
        SelectionControl& selection, SelectionOffers& offers);

    // `layerPoint` in the map layers' points; `held` the seconds the touch lasted. A touch that moved
    // dragged the map and is no tap.
    void mapTouched(ax::Vec2 layerPoint, TouchMotion motion, TouchSource source, float held);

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

    MapTapRoles m_roles;
    TapRoles m_taps;
    const OffMapQueries& m_offMap;
    OrderPreview& m_preview;
    SelectionControl& m_selection;
    SelectionOffers& m_offers;
};

} // namespace gameui
