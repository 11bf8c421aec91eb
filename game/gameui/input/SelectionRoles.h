// What the selection (gameui/input/UnitSelection.h) asks of those that hold it: the local player's
// orders of `BattleScope` and the selection's buttons and panels of `HudParts` (through the turns'
// roles, gameui/BattlePorts.h), the plan view, and the map's display of the selection.
#pragma once

#include "gameui/BattlePorts.h"
#include "gameui/Forward.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/input/HexOrderSorting.h"

#include <cstdint>
#include <set>

namespace gameui {

// The map's display of the selected unit: its orders, range and ring, the move and charge arrows,
// and the units that may still act. Answered by `SelectionDisplay`, whose overlays need the art and
// a running view, so the selection's tests stand in for it.
class SelectionDrawingPort {
public:
    // The display's overlays are built; without them nothing is selected.
    virtual bool isBuilt() const = 0;
    // The orders on their hexes, with `extra` hexes a spanning target covers.
    virtual void showHexOrders(const HexOrderMap& orders, const std::set<int32_t>& extra) = 0;
    virtual void showOffMapTargets(const std::set<uint32_t>& targets) = 0;
    virtual void showOutlines(const std::set<int32_t>& hexes) = 0;
    virtual void showOutcomes(const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets) = 0;
    virtual void hideOutcomeMarkers() = 0;
    virtual void hideArrows() = 0;
    // The ring round the selected unit (-1: hidden); the plan view's ring goes.
    virtual void showRing(int32_t entity) = 0;
    virtual void hideRings() = 0;
    virtual bool canHighlightUnits() const = 0;
    virtual void highlightUnits(const std::set<uint32_t>& ready) = 0;

protected:
    ~SelectionDrawingPort() = default;
};

// Who the selection asks, each for what it holds.
struct SelectionRoles {
    // Whether there is a local player, its orders, the unit they have selected and the units that
    // can still act (`BattleScope`).
    TurnStatePort& battle;
    // The weapon, leader and load buttons and the panels following the selection (`HudParts`).
    TurnHudPort& hud;
    // Follows the selected unit when it has a plan.
    systems::PlanViewSystem& plan;
    SelectionDrawingPort& drawing;
};

} // namespace gameui
