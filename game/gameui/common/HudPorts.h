// What the HUD buttons and labels tell and ask of the layers around them: the signals the in-game
// UI listens to, the windows they open and write into, and the local player's possible orders
// they read and issue through; and the battle's windows as the script commands ask them. The
// adapters below wrap the window manager and `orders::PossibleOrders`; tests listen to the signals
// and hand in a fake of the orders, so every button is built and tested without the in-game UI.
#pragma once

#include "gamerules/Forward.h"
#include "gameui/common/BattlePorts.h"
#include "gameui/common/Forward.h"
#include "gameui/common/Signal.h"

#include "base/Vec2.h"
#include "orders/PossibleOrder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace gamerules {
enum class StepAction : int32_t;
} // namespace gamerules
namespace menuui {
class WindowManager;
}

namespace gameui {

// The merge modes of the leader buttons: which kind of move the in-game UI then offers.
enum class MergeMode : int32_t { Off, LeaderMerge, ArtilleryAttachment, PermanentMerge };

// What the HUD's buttons and panels, the facing view and the deployment view tell the battle
// screen. The in-game UI holds them and listens; the views that outlive it are lent them while
// it lives.
struct HudSignals {
    // A unit picked on the HUD (a passenger, the unit panel's target, a deployed unit) is
    // selected afresh with its orders (-1: none).
    Signal<int32_t> unitPicked;
    // An order of the unit left nothing to show: the selection goes, the ready units' highlight
    // leaving the unit out.
    Signal<int32_t> unitDone;
    // The end-turn button is about to move the side's aircraft: the combat previews, the orders on
    // offer and the selection go.
    Signal<> turnEnding;
    // The selected unit's facing is dragged towards that vector: the hexes in front of, beside and
    // behind it show for it.
    Signal<ax::Vec2> facingDragged;
    // The facing drag ended: those hexes go.
    Signal<> facingDragEnded;
};

// Whose units the forces summary opens on: the side's own or the others'.
enum class ForcesShown { Friendly, Enemy };

// What the HUD, the turns and the script commands tell the windows to open, close and write
// into, answering nothing. Heard by `ManagedHudWindows`; tests listen to what is asked.
struct HudWindows {
    Signal<const std::string&> showWindow;
    Signal<const std::string&> closeWindow;
    // The window's control shows the text.
    Signal<const std::string&, const std::string&, const std::string&> setControlText;
    // Opens the "unit-info" window on the unit's page.
    Signal<uint32_t> showUnitInfo;
    // The objectives window, when open, offers to continue rather than to go back.
    Signal<> offerObjectivesContinue;
    // The battle menu (its network form in a network game: the second value); over a finished
    // battle (the first) that is not a network game, the objectives window, whose way on leads to
    // the result.
    Signal<bool, bool> showMainMenu;
    // The resignation's confirmation and the battle menu close.
    Signal<> closeResignWindows;
    // The window "unit-info" on the first own (or other) unit kind of the side's forces summary.
    Signal<uint32_t, ForcesShown> showForces;
};

// The local player's possible orders as the HUD reads them and issues its orders through them.
class HudOrders {
public:
    virtual uint32_t side() const = 0;
    // -1 when no unit is selected.
    virtual int32_t selectedEntity() const = 0;
    virtual const orders::PossibleOrderList& getOrders() const = 0;
    // Whether the selected unit may be given a Face order.
    virtual bool canFace() const = 0;
    // Issues the order with no completion call.
    virtual void issue(std::shared_ptr<orders::Order> order) = 0;
    // Selects the unit (-1: none) and rebuilds the orders.
    virtual void selectEntity(int32_t entity) = 0;
    // Rebuilds the orders, the selection kept.
    virtual void update() = 0;
    // True when the side has nothing left to do; `onlyOffMapLeft`: only off-map units could act.
    virtual bool allUnitsDone(bool& onlyOffMapLeft) = 0;
    // The end-of-turn-moves mode: no unit orders while the side's aircraft fly their rings.
    virtual void setEndOfTurnMovesMode(bool on) = 0;
    virtual bool endOfTurnMovesMode() const = 0;
    // Issues the next compulsory end-of-turn move of the phasing side; true when it did.
    virtual bool issueNextEndOfTurnMove() = 0;

protected:
    ~HudOrders() = default;
};

// What a possible move's last step does (an ordinary move, a leader merge, into a transport, an
// artillery attachment or a permanent merge); none for an entry that is not a move.
std::optional<gamerules::StepAction> moveKindOf(const orders::PossibleOrder& entry);

// `orders::PossibleOrders` as the HUD reads it. One adapter serves a whole battle: the parts keep
// a pointer to it, and when the local player changes (each turn of a hot-seat battle) it is
// pointed at that player's orders instead of being replaced.
class LocalPossibleOrders final : public HudOrders {
public:
    explicit LocalPossibleOrders(orders::PossibleOrders& orders) : m_orders(&orders) {}

    // From now on the adapter reads and issues through `orders`.
    void retarget(orders::PossibleOrders& orders) { m_orders = &orders; }

    uint32_t side() const override;
    int32_t selectedEntity() const override;
    const orders::PossibleOrderList& getOrders() const override;
    bool canFace() const override;
    void issue(std::shared_ptr<orders::Order> order) override;
    void selectEntity(int32_t entity) override;
    void update() override;
    bool allUnitsDone(bool& onlyOffMapLeft) override;
    void setEndOfTurnMovesMode(bool on) override;
    bool endOfTurnMovesMode() const override;
    bool issueNextEndOfTurnMove() override;

    orders::PossibleOrders& orders() const { return *m_orders; }

private:
    orders::PossibleOrders* m_orders;
};

// The window manager doing what the HUD, the turns and the commands tell it (`requests()`); the
// mod names the battle menu and the entity store gives the forces summary.
class ManagedHudWindows final {
public:
    ManagedHudWindows(menuui::WindowManager& windows, const staticmodel::Mod& mod, const state::EntityManager& entities);
    ManagedHudWindows(const ManagedHudWindows&) = delete;
    ManagedHudWindows& operator=(const ManagedHudWindows&) = delete;

    // What the parts tell; heard while this lives.
    HudWindows& requests() { return m_requests; }

private:
    void offerObjectivesContinue();
    void showMainMenu(bool battleOver, bool networkGame);
    void closeResignWindows();
    void showForces(uint32_t side, ForcesShown forces);
    void showUnitInfo(uint32_t unit);

    HudWindows m_requests;
    menuui::WindowManager& m_windows;
    const staticmodel::Mod& m_mod;
    const state::EntityManager& m_entities;
};

} // namespace gameui
