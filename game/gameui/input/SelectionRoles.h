// What the selection (gameui/input/UnitSelection.h) asks, each a small role answered by the object
// that holds it: the local player's orders by `BattleScope`, the plan view by `MapViews` (the plan
// view lives below gameui), the weapon and leader buttons and the panels by `HudParts`, the map's display of the selection
// by `SelectionDisplay`.
#pragma once

#include "gameui/BattlePorts.h"
#include "gameui/Forward.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/combat/PreviewPorts.h"
#include "gameui/input/HexOrderSorting.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <set>

namespace gameui {

// The unit the local player's possible orders have selected. Answered by `BattleScope`.
class OrdersSelectionPort {
public:
    // -1: none, or no local player.
    virtual int32_t selectedInOrders() const = 0;
    // The orders select the unit (-1: none) and work out what it may do; nothing without a local
    // player.
    virtual void selectInOrders(int32_t entity) = 0;
    virtual void clearOrdersSelection() = 0;

protected:
    ~OrdersSelectionPort() = default;
};

// The plan view over the map. Answered by `MapViews`.
class PlanFollowPort {
public:
    // The plan view follows the unit (-1: none) when it has a plan.
    virtual void selectPlan(int32_t unit, bool hasPlan) = 0;

protected:
    ~PlanFollowPort() = default;
};

// The bound weapon, leader and load buttons as the selection changes. Answered by `HudParts`;
// `refreshUnitChoices` and `hexOrderChoices` are asked only while the weapon and leader buttons are
// bound.
class UnitButtonsPort {
public:
    // The weapon and leader buttons are bound; without them nothing is selected.
    virtual bool hasUnitButtons() const = 0;
    // The weapon and leader buttons follow the unit (-1: none).
    virtual void refreshUnitChoices(int32_t entity) = 0;
    virtual bool loadModeArmed() const = 0;
    // The buttons that follow the selected unit (-1: none).
    virtual void refreshUnitButtons(int32_t entity) = 0;
    // The choices the sorting of the orders reads; `loadModeArmed` as before the selection changed.
    virtual HexOrderChoices hexOrderChoices(bool loadModeArmed) const = 0;

protected:
    ~UnitButtonsPort() = default;
};

// The weapon chosen on the bound weapon buttons. Answered by `HudParts`, only while they are bound.
class SelectedWeaponPort {
public:
    // The unit's weapon, chosen from what its attacks are (gameui/input/SelectionOrders.h).
    virtual void chooseStartingWeapon(int32_t unit, bool meleeLike, bool rangedLike) = 0;
    // A chosen ranged weapon the orders do not offer gives way to one they do (the Space panels).
    virtual void preferOfferedWeapon(const orders::PossibleOrderList& orders) = 0;
    // Null: none chosen.
    virtual const staticmodel::RangedWeaponSpec* selectedRangedWeapon() const = 0;

protected:
    ~SelectedWeaponPort() = default;
};

// The HUD's buttons and panels of the selection. Answered by `HudParts`.
class SelectionHudPort {
public:
    // The buttons and panels of the selected unit (see `HudParts::showSelection`).
    virtual void showSelection(int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon, bool phasing,
        bool meleeLike) = 0;
    // The HUD without a selected unit; the off-map button leaves out `leftOut`.
    virtual void showNoSelection(int32_t leftOut) = 0;
    virtual void refreshObserverLabel() = 0;

protected:
    ~SelectionHudPort() = default;
};

// The map's display of the selected unit's orders and range. Answered by `SelectionDisplay`.
class OffersDrawingPort {
public:
    // The orders on their hexes, with `extra` hexes a spanning target covers.
    virtual void showHexOrders(const HexOrderMap& orders, const std::set<int32_t>& extra) = 0;
    virtual void showOffMapTargets(const std::set<uint32_t>& targets) = 0;
    virtual void showOutlines(const std::set<int32_t>& hexes) = 0;
    virtual void showOutcomes(const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets) = 0;
    virtual void hideOutcomeMarkers() = 0;

protected:
    ~OffersDrawingPort() = default;
};

// The map's marks of the selected unit and the units that may still act. Answered by
// `SelectionDisplay`.
class UnitMarksPort {
public:
    // The display's overlays are built; without them nothing is selected.
    virtual bool displayBuilt() const = 0;
    // The ring round the selected unit (-1: hidden); the plan view's ring goes.
    virtual void showRing(int32_t entity) = 0;
    virtual void hideRings() = 0;
    virtual bool canHighlightUnits() const = 0;
    virtual void highlightUnits(const std::set<uint32_t>& ready) = 0;

protected:
    ~UnitMarksPort() = default;
};

// Who the selection asks, each for what it holds.
struct SelectionRoles {
    // Whether there is a local player, and its units that can still act (`BattleScope`).
    const TurnStatePort& turn;
    // The local player's orders (`BattleScope`).
    const LocalOrdersPort& orders;
    OrdersSelectionPort& ordersSelection;
    PlanFollowPort& plan;
    UnitButtonsPort& buttons;
    SelectedWeaponPort& weapons;
    SelectionHudPort& hud;
    OffersDrawingPort& offers;
    UnitMarksPort& marks;
    // The move and charge arrows go (`SelectionDisplay`).
    PreviewDrawingPort& arrows;
};

} // namespace gameui
