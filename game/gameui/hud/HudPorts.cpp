/*
 * Thin adapters between the HUD and the systems behind it. LocalPossibleOrders forwards to
 * m_orders, which holds the possible orders, the selection and the end-of-turn state, and
 * ManagedHudWindows forwards to the window manager. moveKindOf serves callers that hold only the
 * base entry type.
 */
#include "gameui/hud/HudPorts.h"

#include "components/MovementAbility.h"
#include "menuui/WindowController.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrders.h"
#include "wincontrollers/ObjectivesController.h"

namespace gameui {

std::optional<gamerules::StepAction> moveKindOf(const orders::PossibleOrder& entry)
{
    if (!entry.order || entry.order->getType() != orders::OrderType::Move)
        return std::nullopt;
    // The cast relies on the check above: an entry counts as a PossibleMove only when its order is
    // of type Move.
    return static_cast<gamerules::StepAction>(static_cast<const orders::PossibleMove&>(entry).stepAction);
}

uint32_t LocalPossibleOrders::side() const { return m_orders->side(); }
int32_t LocalPossibleOrders::selectedEntity() const { return m_orders->selectedEntity(); }
const orders::PossibleOrderList& LocalPossibleOrders::getOrders() const { return m_orders->getOrders(); }
bool LocalPossibleOrders::canFace() const { return m_orders->canFace(); }
void LocalPossibleOrders::issue(std::shared_ptr<orders::Order> order) { m_orders->issueOrder(std::move(order), {}); }
void LocalPossibleOrders::selectEntity(int32_t entity) { m_orders->selectEntity(entity); }
bool LocalPossibleOrders::allUnitsDone(bool& onlyOffMapLeft) { return m_orders->allUnitsDone(onlyOffMapLeft); }
// The mode has no flag of its own here: it is the suspended state of m_orders, which
// endOfTurnMovesMode reads back.
void LocalPossibleOrders::setEndOfTurnMovesMode(bool on) { m_orders->setSuspended(on); }
bool LocalPossibleOrders::endOfTurnMovesMode() const { return m_orders->isSuspended(); }
bool LocalPossibleOrders::issueNextEndOfTurnMove() { return orders::issueHoldingPatternMove(*m_orders); }

void ManagedHudWindows::showWindow(const std::string& name) { m_windows.showWindow(name); }
void ManagedHudWindows::closeWindow(const std::string& name) { m_windows.closeWindow(name); }
void ManagedHudWindows::setControlText(const std::string& window, const std::string& control, const std::string& text)
{
    m_windows.setControlText(window, control, text);
}
ax::Node* ManagedHudWindows::windowRoot(const std::string& name)
{
    wincontrollers::WindowController* controller = m_windows.controllerOf(name);
    // Null when the window has no controller, so callers must test the result.
    return controller != nullptr ? controller->getRootNode() : nullptr;
}

void ManagedHudWindows::offerObjectivesContinue()
{
    // Without an objectives controller the offer is dropped.
    if (auto* controller = m_windows.getController<wincontrollers::ObjectivesController>("objectives"))
        controller->showContinueButton();
}

} // namespace gameui
