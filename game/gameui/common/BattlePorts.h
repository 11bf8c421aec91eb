// What the battle screen's parts ask of the battle and the HUD, two of the seams their tests stand
// in for (the map's display and queries are the others: gameui/common/MapDrawingPort.h,
// gameui/common/MapQueries.h): the battle's turn, the local player's orders, what follows an action and
// a tap's questions by `BattleScope`; the end-turn button, the side panels, the
// selection's buttons and weapon, the commands' buttons and panels and the preview's pane by
// `HudParts`.
#pragma once

#include "gameui/common/Forward.h"
#include "orders/PossibleOrder.h"
#include "staticmodel/Forward.h"

#include "base/Vec2.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace orders {
enum class PlannedUnits;
}

namespace gameui {

class HudOrders;
class WeaponButtons;

// The battle as its parts ask it. Answered by `BattleScope`, which needs the whole battle screen.
class TurnStatePort {
public:
    // Null while the battle has none.
    virtual const components::TurnCounterComponent* turnCounter() const = 0;
    // The local player's possible orders as the HUD reads them too (gameui/common/HudPorts.h): their
    // side, the unit they have selected, their issue, and every unit's orders or the selected unit's
    // while one is selected; null without a local player (an observer, the computer's turn).
    virtual HudOrders* localOrders() const = 0;
    // The local player's units that can still act, those with a plan as `planned` says; none
    // without a local player.
    virtual std::set<uint32_t> readyUnits(orders::PlannedUnits planned) const = 0;
    // What follows an action of the local player (gameui/ActionFollowUp.h); asked only with a
    // local player. The planned attacks due this turn; true when one was issued.
    virtual bool issuePlannedAttacks() = 0;
    // The next shot of the unit's attack sequence; true when it was issued.
    virtual bool continueAttackSequence(uint32_t unit) = 0;
    // Whether the unit, still selected, has anything left worth keeping it selected for, `ready`
    // being the units that could act before the action.
    virtual bool keepsSelection(uint32_t unit, const std::set<uint32_t>& ready) const = 0;
    // The summary of the local side's attack sequence goes to the battle's log.
    virtual void logSequenceSummary() = 0;

    // ---- What a tap on the map asks of the loaded battle, the local player's sight and the stacks ----
    // Taps are taken only while a battle's map is loaded and the selection's display is built.
    virtual bool mapReady() const = 0;
    virtual bool isSeen(int32_t hex) const = 0;
    // The top unit of the hex's stack (-1: none); when that is `selected`, the stack turns first.
    virtual int32_t stackTop(int32_t hex, int32_t selected) = 0;
    // Selects the unit for a Face order when it may face; otherwise the selection stays. True when
    // selected.
    virtual bool selectToFace(int32_t unit) = 0;
    // Whether the turn lets the player select the unit (playing, or deploying its own side).
    virtual bool maySelect(int32_t unit) const = 0;

protected:
    ~TurnStatePort() = default;
};

// The player's setting that lets the combat analysis show attacks (read from `core::Config`).
inline constexpr const char* kAnalysisSetting = "combat-analysis-enabled";

// The bound HUD's parts as the battle screen's parts ask them; each does nothing (and answers
// false) while "map-overlay" is not bound. Answered by `HudParts`, which needs a window manager and
// the HUD's pieces.
class TurnHudPort {
public:
    // The side point panels and losses, after an action.
    virtual void refreshSidePanels() = 0;
    virtual void refreshScenarioInfo() = 0;
    virtual bool hasEndTurnButton() const = 0;
    // The end-turn button goes on with its pending end-of-turn moves.
    virtual void continueEndTurn() = 0;

    // ---- The script commands' buttons and panels of the selected unit; each does nothing (and
    // answers false) while the layout lacks it ----
    // The off-map button's next unit that may act after `current` (-1: none).
    virtual int32_t nextOffMapUnit(int32_t current) const = 0;
    virtual bool toggleLeaderMerge() = 0;
    virtual bool selectNextLeader() = 0;
    virtual bool toggleLoadMode() = 0;
    // The join buttons join the unit of the button at `index`, or, in their unjoin mode, unjoin.
    virtual void joinUnit(int32_t index) = 0;
    virtual void setRallyPressed(bool pressed) = 0;
    // The selected-unit panel's tab (leader, line unit, artillery).
    virtual void selectUnitTab(uint32_t tab) = 0;
    // The bound weapon buttons, which the weapon command chooses on; null while the layout lacks
    // them.
    virtual WeaponButtons* weaponButtons() const = 0;
    // False when the layout lacks either weapons view.
    virtual bool showFullWeapons(bool shown) = 0;
    // The side panels go under the scenario's information and the end-turn button is enabled.
    virtual void deploymentEnded() = 0;

    // ---- The buttons, weapon and panels that follow the selection ----
    // The weapon and leader buttons are bound; without them nothing is selected.
    virtual bool hasUnitButtons() const = 0;
    // The weapon and leader buttons follow the unit (-1: none); only while they are bound.
    virtual void refreshUnitChoices(int32_t entity) = 0;
    virtual bool loadModeArmed() const = 0;
    // The buttons that follow the selected unit (-1: none).
    virtual void refreshUnitButtons(int32_t entity) = 0;
    // The choices the sorting of the orders reads, the chosen ranged weapon among them (null:
    // none); `loadModeArmed` as before the selection changed. Only while the weapon and leader
    // buttons are bound.
    virtual HexOrderChoices hexOrderChoices(bool loadModeArmed) const = 0;
    // The unit's weapon, chosen from what its attacks are (gameui/hud/SelectionOrders.h); only
    // while the weapon buttons are bound, as the one below.
    virtual void chooseStartingWeapon(int32_t unit, bool meleeLike, bool rangedLike) = 0;
    // A chosen ranged weapon the orders do not offer gives way to one they do (the Space panels).
    virtual void preferOfferedWeapon(const orders::PossibleOrderList& orders) = 0;
    // The buttons and panels of the selected unit (see `HudParts::showSelection`).
    virtual void showSelection(int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon, bool phasing,
        bool meleeLike) = 0;
    // The HUD without a selected unit; the off-map button leaves out `leftOut`.
    virtual void showNoSelection(int32_t leftOut) = 0;
    // The observer label follows the turn and the local orders after they changed. Asked here, not
    // of the label: the selection's tests check when it follows among the HUD's other answers.
    virtual void refreshObserverLabel() = 0;

    // ---- The order preview's pane and the HUD's part in a tap on the map ----
    // Where a previewed order is shown: the combat analysis's views, else the text panel.
    virtual bool hasPane() const = 0;
    // The order the pane shows; null: none.
    virtual std::shared_ptr<orders::Order> paneOrder() const = 0;
    // False when the pane refuses the order or there is none.
    virtual bool showInPane(const std::shared_ptr<orders::Order>& order) = 0;
    virtual void hidePane() = 0;
    // The camera's horizontal extent follows the analysis's views (nothing without them).
    virtual void fitCamera() = 0;
    // The combat analysis's views; true when they took the tap (the camera then keeps clear of them).
    virtual bool analysisTakesTap(ax::Vec2 layerPoint) = 0;
    virtual void showTerrain(int32_t hex) = 0;

protected:
    ~TurnHudPort() = default;
};

} // namespace gameui
