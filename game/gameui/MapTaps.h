// A tap on the battle map carried out: the facing and plan views take it first, then the combat
// analysis's views; on a hex it is resolved against the selected unit's orders
// (gameui/TapResolution.h) and the order issued, previewed or offered, or a unit selected or
// turned; off the hexes it fires at an off-map target or selects an off-map unit within reach. A
// long press (or a mouse click) on a hex that gives nothing outlines what can be seen from it.
// Lives as long as the in-game UI. Main thread only.
#pragma once

#include "gameui/Forward.h"
#include "staticmodel/Forward.h"

#include "gameui/BattleInputPorts.h"

#include "base/Vec2.h"

#include <cstdint>
#include <set>

namespace gameui {

struct ChargeOffer;
class MapTapAnswers;
class SelectionOffers;

// What the taps work with besides the battle screen's parts.
struct MapTapsServices {
    // The mod, the entity store and the queries over it.
    const CombatServices& combat;
    logic::MoveInfo& moves;
    core::Config& config;
    CameraHandler& camera;
    FacingView& facing;
    systems::PlanViewSystem& plan;
    StackManager& stacks;
    systems::OffMapEntitySystem& offMap;
};

class MapTaps {
public:
    MapTaps(const MapTapsServices& services, BattleScope& battle, HudParts& hud, SelectionDisplay& display,
        OrderPreview& preview, SelectionControl& selection, SelectionOffers& offers);

    // `layerPoint` in the map layers' points; `held` the seconds the touch lasted. A touch that moved
    // dragged the map and is no tap.
    void mapTouched(ax::Vec2 layerPoint, TouchMotion motion, TouchSource source, float held);

private:
    void showOffer(const ChargeOffer& offer);
    // After a tap: the offers go, the selection follows the issued order, and a tap that gave
    // nothing shows the hex's terrain (and, on a long press, what can be seen from it).
    void resetTap(bool issued, bool valid, int32_t entity, const staticmodel::Hex* hex, bool longPress);
    void tapOffMap(ax::Vec2 point);
    // The map's answers to the resolution of a tap.
    MapTapAnswers answers();
    // The hexes within the turn's sight range that can be seen from `from`.
    std::set<int32_t> sightHexes(int32_t from) const;

    MapTapsServices m_s;
    BattleScope& m_battle;
    HudParts& m_hud;
    SelectionDisplay& m_display;
    OrderPreview& m_preview;
    SelectionControl& m_selection;
    SelectionOffers& m_offers;
};

} // namespace gameui
