/*
 * Joins the HUD's ports to the layers behind them. Calls on the orders adapter go straight to the
 * `PossibleOrders` it currently points at, and it keeps no state of its own, so a retarget
 * switches every later read and issue at once. The window adapter works the other way round: its
 * constructor adds one listener to each signal in `m_requests`, and telling a signal runs the
 * matching window manager call before the teller goes on.
 */
#include "gameui/common/HudPorts.h"

#include "components/MovementAbility.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/WindowNames.h"
#include "wincontrollers/ObjectivesController.h"
#include "wincontrollers/UnitInfoController.h"

namespace gameui {

std::optional<gamerules::StepAction> moveKindOf(const orders::PossibleOrder& entry)
{
    // The type test has to come before the cast below, which is unchecked: an entry holding a Move
    // order must really be a `PossibleMove`. An entry without an order counts as no move.
    if (!entry.order || entry.order->getType() != orders::OrderType::Move)
        return std::nullopt;
    return static_cast<gamerules::StepAction>(static_cast<const orders::PossibleMove&>(entry).stepAction);
}

uint32_t LocalPossibleOrders::side() const { return m_orders->side(); }
int32_t LocalPossibleOrders::selectedEntity() const { return m_orders->selectedEntity(); }
const orders::PossibleOrderList& LocalPossibleOrders::getOrders() const { return m_orders->getOrders(); }
bool LocalPossibleOrders::canFace() const { return m_orders->canFace(); }
void LocalPossibleOrders::issue(std::shared_ptr<orders::Order> order) { m_orders->issueOrder(std::move(order), {}); }
void LocalPossibleOrders::selectEntity(int32_t entity) { m_orders->selectEntity(entity); }
void LocalPossibleOrders::update() { m_orders->update(); }
bool LocalPossibleOrders::allUnitsDone(bool& onlyOffMapLeft) { return m_orders->allUnitsDone(onlyOffMapLeft); }
// The mode is the suspended flag of the orders pointed at, not of this adapter, so after
// `retarget` the answer is that of the new player's orders.
void LocalPossibleOrders::setEndOfTurnMovesMode(bool on) { m_orders->setSuspended(on); }
bool LocalPossibleOrders::endOfTurnMovesMode() const { return m_orders->isSuspended(); }
bool LocalPossibleOrders::issueNextEndOfTurnMove() { return orders::issueHoldingPatternMove(*m_orders); }

ManagedHudWindows::ManagedHudWindows(menuui::WindowManager& windows, const staticmodel::Mod& mod,
    const state::EntityManager& entities)
    : m_windows(windows), m_mod(mod), m_entities(entities)
{
    // The listeners capture `this` and live in a member, so they go when the object goes. A copied
    // object's listeners would still call the first one, which is why copying is deleted.
    m_requests.showWindow.listen([this](const std::string& name) { m_windows.showWindow(name); });
    m_requests.closeWindow.listen([this](const std::string& name) { m_windows.closeWindow(name); });
    m_requests.setControlText.listen([this](const std::string& window, const std::string& control,
                                         const std::string& text) { m_windows.setControlText(window, control, text); });
    m_requests.showUnitInfo.listen([this](uint32_t unit) { showUnitInfo(unit); });
    m_requests.offerObjectivesContinue.listen([this] { offerObjectivesContinue(); });
    m_requests.showMainMenu.listen([this](bool battleOver, bool networkGame) { showMainMenu(battleOver, networkGame); });
    m_requests.closeResignWindows.listen([this] { closeResignWindows(); });
    m_requests.showForces.listen([this](uint32_t side, ForcesShown forces) { showForces(side, forces); });
}

void ManagedHudWindows::offerObjectivesContinue()
{
    // Does not open the window: without a controller the request is simply dropped.
    if (auto* controller = m_windows.getController<wincontrollers::ObjectivesController>("objectives"))
        controller->showContinueButton();
}

void ManagedHudWindows::showMainMenu(bool battleOver, bool networkGame)
{
    // The map of a finished battle is only looked at: its menu is the way back to the result.
    if (battleOver && !networkGame) {
        // Reached only with `battleOver` true and `networkGame` false. A finished network game
        // takes the battle menu path below, like a battle still being fought.
        m_windows.showWindow(staticmodel::window::kObjectives);
        if (auto* objectives =
                m_windows.getController<wincontrollers::ObjectivesController>(staticmodel::window::kObjectives))
            objectives->objectivesContinue();
        // Leaving here keeps the battle menu from opening as well.
        return;
    }
    m_windows.showWindow(staticmodel::battleMenuWindow(m_mod, networkGame));
}

void ManagedHudWindows::closeResignWindows()
{
    m_windows.closeWindow(staticmodel::window::kConfirmResign);
    // `true` asks the mod for the network form of the battle menu.
    m_windows.closeWindow(staticmodel::battleMenuWindow(m_mod, true));
}

void ManagedHudWindows::showForces(uint32_t side, ForcesShown forces)
{
    // One unit of each kind of the side's, and of the others'.
    const wincontrollers::UnitTypeList kinds(side, m_entities);
    m_windows.showWindow(staticmodel::window::kUnitInfo);
    auto* controller = m_windows.getController<wincontrollers::UnitInfoController>(staticmodel::window::kUnitInfo);
    const uint32_t shown = forces == ForcesShown::Friendly ? kinds.firstOwnUnit() : kinds.firstOtherUnit();
    // -1 cast to unsigned (4294967295) means the side has no such unit. The window has been opened
    // by then and stays open, but that value must not reach `show` as if it were an entity.
    if (controller != nullptr && shown != static_cast<uint32_t>(-1))
        controller->show(shown);
}

void ManagedHudWindows::showUnitInfo(uint32_t unit)
{
    m_windows.showWindow(staticmodel::window::kUnitInfo);
    if (auto* controller = m_windows.getController<wincontrollers::UnitInfoController>(staticmodel::window::kUnitInfo))
        controller->show(unit);
}

} // namespace gameui
