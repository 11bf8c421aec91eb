// What the battle screen's parts ask of the battle and the HUD, two of the seams their tests stand
// in for (the map's display and queries are the others: gameui/common/MapDrawingPort.h,
// gameui/common/MapQueries.h): the battle's turn, the local player's orders, what follows an action and
// a tap's questions by `BattleScope`; the end-turn button, the selection's buttons and weapon, the
// commands' buttons and panels and the preview's pane by `HudParts`, which also hears what the
// parts only tell the HUD (`HudRequests`).
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/common/Signal.h"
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

// The buttons beside the selected unit a script command presses.
enum class UnitButton {
    LeaderMerge, // the leader buttons' merge mode, on or off
    NextLeader,  // the leader buttons' next leader in the hex
    LoadMode,    // the load button's mode, on or off
};

// How the selected unit's weapon settles as it is selected (`TurnHudPort::settleWeapon`).
struct WeaponSettling {
    int32_t unit = -1;
    // The weapon is chosen anew from what the unit's attacks are (gameui/hud/SelectionOrders.h);
    // otherwise the one the player chose stays.
    bool chooseAnew = true;
    bool meleeLike = false;  // its orders include a charge or melee
    bool rangedLike = false; // its orders include a ranged attack or an attack on a hex
    // The load button's mode as before the selection changed.
    bool loadModeArmed = false;
};

// What the battle screen's parts ask of the bound HUD's parts; each answers false (or none) while
// "map-overlay" is not bound or the layout lacks the part. Answered by `HudParts`, which needs a
// window manager and the HUD's pieces. What they only tell it goes through `HudRequests`.
class TurnHudPort {
public:
    // Whether the end-turn button is bound, to go on with its pending end-of-turn moves.
    virtual bool hasEndTurnButton() const = 0;

    // ---- The script commands' buttons and panels of the selected unit ----
    // The off-map button's next unit that may act after `current` (-1: none).
    virtual int32_t nextOffMapUnit(int32_t current) const = 0;
    // Presses the button; false when the layout lacks it.
    virtual bool pressUnitButton(UnitButton button) = 0;
    // The bound weapon buttons, which the weapon command chooses on; null while the layout lacks
    // them.
    virtual WeaponButtons* weaponButtons() const = 0;
    // False when the layout lacks either weapons view.
    virtual bool showFullWeapons(bool shown) = 0;

    // ---- The buttons and weapon that follow the selection ----
    // The weapon and leader buttons are bound; without them nothing is selected.
    virtual bool hasUnitButtons() const = 0;
    virtual bool loadModeArmed() const = 0;
    // The weapon settles for the unit and the orders it is offered (a chosen ranged weapon the
    // orders do not offer gives way to one they do); answers the choices the sorting of the
    // orders reads, the chosen ranged weapon among them (null: none). Only while the weapon and
    // leader buttons are bound.
    virtual HexOrderChoices settleWeapon(const WeaponSettling& settling, const orders::PossibleOrderList& orders) = 0;

    // ---- The order preview's pane and the HUD's part in a tap on the map ----
    // Where a previewed order is shown: the combat analysis's views, else the text panel.
    virtual bool hasPane() const = 0;
    // The order the pane shows; null: none.
    virtual std::shared_ptr<orders::Order> paneOrder() const = 0;
    // False when the pane refuses the order or there is none.
    virtual bool showInPane(const std::shared_ptr<orders::Order>& order) = 0;
    // The combat analysis's views; true when they took the tap (the camera then keeps clear of them).
    virtual bool analysisTakesTap(ax::Vec2 layerPoint) = 0;

protected:
    ~TurnHudPort() = default;
};

// What the battle screen's parts tell the bound HUD to show or do, answering nothing. The in-game
// UI holds it and `HudParts` listens; each does nothing while "map-overlay" is not bound or the
// layout lacks the part.
struct HudRequests {
    // ---- The turns ----
    // The side point panels and losses, after an action.
    Signal<> refreshSidePanels;
    Signal<> refreshScenarioInfo;
    // The end-turn button goes on with its pending end-of-turn moves.
    Signal<> continueEndTurn;
    // The observer label follows the turn and the local orders after they changed.
    Signal<> refreshObserverLabel;

    // ---- The script commands ----
    // The join buttons join the unit of the button at that index, or, in their unjoin mode, unjoin.
    Signal<int32_t> joinUnit;
    Signal<bool> setRallyPressed;
    // The selected-unit panel's tab (leader, line unit, artillery).
    Signal<uint32_t> selectUnitTab;
    // The side panels go under the scenario's information and the end-turn button is enabled.
    Signal<> deploymentEnded;

    // ---- The selection ----
    // The weapon and leader buttons follow the unit (-1: none).
    Signal<int32_t> refreshUnitChoices;
    // The buttons that follow the selected unit (-1: none).
    Signal<int32_t> refreshUnitButtons;
    // The buttons and panels of the selected unit: its chosen ranged weapon (null: none), whether
    // it belongs to the phasing side, whether its orders include a charge or melee (see
    // `HudParts::showSelection`).
    Signal<int32_t, const staticmodel::RangedWeaponSpec*, bool, bool> showSelection;
    // The HUD without a selected unit; the off-map button leaves out that unit.
    Signal<int32_t> showNoSelection;

    // ---- The preview's pane and the taps ----
    Signal<> hidePane;
    // The camera's horizontal extent follows the analysis's views (nothing without them).
    Signal<> fitCamera;
    // The terrain view shows the hex.
    Signal<int32_t> showTerrain;
};

// `hud`'s methods named after the requests hear them while both live (the HUD, and the tests'
// stand-ins for it).
template <typename Hud>
void hearRequests(HudRequests& requests, Hud& hud)
{
    requests.refreshSidePanels.listen([&hud] { hud.refreshSidePanels(); });
    requests.refreshScenarioInfo.listen([&hud] { hud.refreshScenarioInfo(); });
    requests.continueEndTurn.listen([&hud] { hud.continueEndTurn(); });
    requests.refreshObserverLabel.listen([&hud] { hud.refreshObserverLabel(); });
    requests.joinUnit.listen([&hud](int32_t index) { hud.joinUnit(index); });
    requests.setRallyPressed.listen([&hud](bool pressed) { hud.setRallyPressed(pressed); });
    requests.selectUnitTab.listen([&hud](uint32_t tab) { hud.selectUnitTab(tab); });
    requests.deploymentEnded.listen([&hud] { hud.deploymentEnded(); });
    requests.refreshUnitChoices.listen([&hud](int32_t entity) { hud.refreshUnitChoices(entity); });
    requests.refreshUnitButtons.listen([&hud](int32_t entity) { hud.refreshUnitButtons(entity); });
    requests.showSelection.listen(
        [&hud](int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon, bool phasing, bool meleeLike) {
            hud.showSelection(entity, rangedWeapon, phasing, meleeLike);
        });
    requests.showNoSelection.listen([&hud](int32_t leftOut) { hud.showNoSelection(leftOut); });
    requests.hidePane.listen([&hud] { hud.hidePane(); });
    requests.fitCamera.listen([&hud] { hud.fitCamera(); });
    requests.showTerrain.listen([&hud](int32_t hex) { hud.showTerrain(hex); });
}

} // namespace gameui
