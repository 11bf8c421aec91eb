// What a tap on a hex of the map means: issue an order, preview it under the combat analysis,
// offer a choice of charges, select the unit on top of the hex's stack, start turning it, or
// nothing. The resolution reads the in-game UI's order maps and asks the map and the HUD a few
// questions through their roles (`TapRoles`); the in-game UI then carries out the outcome.
//
// A tap beside a unit whose obstruction spans the hexes around it reaches that unit, unless the
// tapped hex offers a move, a charge or a shot at something else. A second tap on the hex a unit
// is already walking to does nothing. The orders entered at the hex (negligible shots only while
// the combat analysis may show them) decide: one order, or only shots, give the hex's first entry
// (while charges are on offer, the offered charge into that hex); orders of mixed kinds give the
// previewed one, else a melee on a unit that is not joined, else the shortest charge onto the hex's
// unit, else a direct-fire attack on the hex when the hex offers nothing else; and when charges from
// the hex lead into two or more hexes, the player is offered the choice. Without an order the tap
// selects the top unit of a hex the player sees (the next one when the top is already selected);
// a long press or a mouse click also starts turning it when it may face. A move onto a hex where
// another unit of the mover's side stands makes a stack: the first tap shows it, a second one on the
// same hex moves.
#pragma once

#include "gameui/common/BattlePorts.h"
#include "gameui/common/MapQueries.h"
#include "gameui/common/Forward.h"
#include "gameui/common/HexOrderSorting.h"
#include "staticmodel/Forward.h"

#include "base/Vec2.h"
#include "staticmodel/HexMetrics.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace gameui {

enum class TapAction {
    None,         // nothing changes
    Deselect,     // the tap's orders and the selection are dropped
    Issue,        // `order` is issued
    Preview,      // `order` is shown under the combat analysis, which has taken it
    OfferCharges, // `offer` is shown for the next tap to choose from
    Select,       // `unit` is selected
    Face,         // `unit` is selected and starts turning
    OfferStack,   // `order` moves the selected unit onto another of its side: shown, for a second tap
};

// Charges from the tapped hex into several hexes, for the player to choose the attacked hex.
struct ChargeOffer {
    std::map<int32_t, std::shared_ptr<orders::Order>> charges; // attacked hex -> charge
    std::set<int32_t> attackedHexes;                           // the charges' and a melee's
    std::vector<const staticmodel::Hex*> path;                 // the charge path to draw
};

struct TapOutcome {
    TapAction action = TapAction::None;
    // The hex the tap resolved to: the tapped one, or the hex of the spanning unit it reached.
    int32_t hex = -1;
    std::shared_ptr<orders::Order> order; // Issue, Preview
    int32_t unit = -1;                    // Select, Face
    // Set whenever charges are offered; a hex that also holds a unit gives its own action besides.
    std::optional<ChargeOffer> offer;
    // Orders of mixed kinds were weighed and no charges are left on offer.
    bool chargeChoicesDropped = false;
    // The tap repeated a walk already under way: the walk's record goes.
    bool walkRepeated = false;
};

// What the in-game UI holds when the tap comes.
struct TapState {
    int32_t hex = -1;
    bool longPress = false; // held long enough, or a mouse click
    const HexOrderMap& hexOrders;
    const std::map<int32_t, std::shared_ptr<orders::Order>>& chargeChoices;
    std::shared_ptr<orders::Order> previewed; // null: none
    bool analysisEnabled = false;             // the combat analysis may show attacks
    int32_t selected = -1;
    // The last move issued by a tap: its unit and destination (-1: none).
    int32_t walkingUnit = -1;
    int32_t walkDestination = -1;
    // The hex the last tap offered to stack the selected unit in (-1: none): tapped again, the
    // move is issued.
    int32_t stackOffered = -1;
};

// Who a tap asks.
struct TapRoles {
    const MapQueries& map;
    // The local player's sight and the hexes' stacks.
    TurnStatePort& battle;
    // Offered the chosen order first: shown under the combat analysis rather than issued.
    OrderPreview& preview;
};

TapOutcome resolveTap(const TapState& state, const TapRoles& roles);

// ---- Taps off the hexes ----

// Nearer to a unit's position than this (map units) reaches the unit: half a hex's width.
inline constexpr float kOffMapReach = staticmodel::kHalfHexWidth;

// What a tap off the hexes means: the ranged attack on the first target (by id) within reach of
// the point, else the selection of the first off-map unit (by id) within reach, else nothing.
struct OffMapTap {
    std::shared_ptr<orders::Order> attack; // null: none
    int32_t unit = -1;                     // the unit to select; -1: none
};

// `units` tells where the targets and the off-map units stand.
OffMapTap resolveOffMapTap(ax::Vec2 point,
    const std::map<uint32_t, std::shared_ptr<orders::PossibleOrder>>& offMapTargets, const BattleQueries& units);

} // namespace gameui
