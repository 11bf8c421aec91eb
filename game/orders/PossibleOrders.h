// What one player, human or computer, may do now: for the selected unit the concrete orders it
// may be given (every reachable hex as a move, every target in range as an attack ...), plus the
// side's own orders (end the turn, resign, end the deployment phase). The HUD shows the
// candidates and the computer player scores them. It is also the only way a local or computer
// player's order is issued: `issueOrder` applies the game-stage rules and passes the order on to
// the dispatcher.
//
// One object per player, made when a scenario is loaded and dropped when it closes. The
// candidates are valid until the next `update`.
#pragma once

#include "orders/OrderDispatcher.h"
#include "orders/OrderServices.h"
#include "orders/PossibleOrder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace orders {

class Order;
class OrderDispatcher;

// Which units count as still able to act: Strict leaves out units that have morphed or moved this
// turn from those that could morph, and transporters that could unload; Broad counts them all.
enum class ActiveScope { Strict, Broad };
// Whether units carrying a plan count as active too.
enum class PlannedUnits { Leave, Include };

class PossibleOrders {
public:
    // Orders of the side entity `side`, issued through `dispatcher`; both outlive this.
    PossibleOrders(uint32_t side, const OrderServices& services, OrderDispatcher& dispatcher);

    // ---- Selection and candidates ----
    // Selects the unit (-1: none) and rebuilds the candidates.
    void selectEntity(int32_t entity);
    void clearSelection() { selectEntity(-1); }
    // Rebuilds the candidates and the face and plan flags.
    void update();
    const PossibleOrderList& getOrders() const { return m_orders; }
    int32_t selectedEntity() const { return m_selected; }
    uint32_t side() const { return m_side; }
    // Whether the selected unit may be given a Face or a Plan order (the HUD's buttons).
    bool canFace() const { return m_canFace; }
    bool canPlan() const { return m_canPlan; }

    // ---- Issuing ----
    // Issues one order of this player: refused here (NotNow, and no completion call) unless the
    // stage, the phasing side, the side being idle and the replay system allow it; otherwise
    // dispatched with `completion`. What became of it, as the dispatcher tells it.
    DispatchOutcome issueOrder(std::shared_ptr<Order> order, OrderDispatcher::Completion completion);

    // ---- Summaries ----
    // Adds this side's units that can still act (nothing unless this side may act now).
    void collectActiveUnits(std::set<uint32_t>& units, ActiveScope scope, PlannedUnits planned);
    // True when the side has nothing left to do; `onlyOffMapLeft` tells that only units waiting
    // off the map could still act.
    bool allUnitsDone(bool& onlyOffMapLeft);

    // While suspended no unit orders are offered (aircraft fly their holding patterns).
    void setSuspended(bool suspended);
    bool isSuspended() const { return m_suspended; }

    const OrderServices& services() const { return m_services; }

private:
    // Whether this side is phasing, the stage is playing and no entity is carrying out an action.
    bool maySideActNow() const;

    int32_t m_selected = -1;
    uint32_t m_side;
    PossibleOrderList m_orders;
    OrderServices m_services;
    OrderDispatcher& m_dispatcher;
    bool m_canFace = false;
    bool m_canPlan = false;
    bool m_suspended = false;
};

// Issues at most one holding-pattern PathMove for a circling aircraft of the phasing side through
// `orders`; true when it did (the HUD's end-turn button and the computer player call it until it
// answers false).
bool issueHoldingPatternMove(PossibleOrders& orders);

} // namespace orders
