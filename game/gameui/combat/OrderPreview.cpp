/*
 * Draws the order held by the pane onto the map, and withdraws the preview again. draw asks the
 * pane for the order on each call, so no copy here can go stale. The order's type decides how the
 * target is read and whether a path is drawn; the target's hex is then marked with the record that
 * recordFor supplies.
 */
#include "gameui/combat/OrderPreview.h"

#include "gameui/common/BattleQueries.h"

#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"

namespace gameui {

using orders::OrderType;

// Orders are matched by pointer, not by content, so an equal order built separately gets a new
// record. The hexes are searched before the off-map targets. The order must not be null, as its
// type is read when nothing matches.
std::shared_ptr<orders::PossibleOrder> recordFor(const std::shared_ptr<orders::Order>& order,
    const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets)
{
    for (const auto& [hex, entry] : hexOrders) {
        if (entry->order == order)
            return entry;
    }
    for (const auto& [target, entry] : offMapTargets) {
        if (entry->order == order)
            return entry;
    }
    if (order->getType() == OrderType::RangedAttack)
        return std::make_shared<orders::PossibleRangedAttack>(order, 1.0f, 1.0f, false);
    return std::make_shared<orders::PossibleOrder>(order);
}

void OrderPreview::clear()
{
    // The pane is hidden before the camera is fitted, so the fit reflects the view without it.
    m_requests.hidePane();
    m_requests.fitCamera();
}

void OrderPreview::draw(const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets)
{
    std::shared_ptr<orders::Order> order = m_pane.paneOrder();
    if (!order || !m_map.hasMap())
        return;
    uint32_t target = state::kNoEntity;
    if (order->getType() == OrderType::RangedAttack) {
        target = static_cast<const orders::RangedAttackOrder&>(*order).getTarget();
        m_drawing.hideArrows();
    } else {
        // Order types other than Charge and Melee keep -1 and no target, so no hex is marked for
        // them.
        int32_t destination = -1;
        if (order->getType() == OrderType::Charge) {
            target = static_cast<const orders::ChargeOrder&>(*order).getTarget();
            destination = static_cast<const orders::ChargeOrder&>(*order).getDestination();
        } else if (order->getType() == OrderType::Melee) {
            // A melee strikes from where the unit stands.
            target = static_cast<const orders::MeleeOrder&>(*order).getTarget();
            destination = m_map.hexOf(order->getEntity());
        }
        const std::vector<const staticmodel::Hex*> path = m_map.chargePath(order->getEntity(), destination);
        if (!path.empty()) {
            // A negative hex means the target has none to mark; the path is then drawn with an
            // empty set of struck hexes.
            const int32_t struck = target != state::kNoEntity ? m_map.hexOf(target) : -1;
            m_drawing.showPath(path, struck >= 0 ? std::set<int32_t>{struck} : std::set<int32_t>{});
        }
    }
    const int32_t targetHex = target != state::kNoEntity ? m_map.hexOf(target) : -1;
    if (targetHex >= 0) {
        // The map passed on holds one entry, so the preview marks only this target and not the
        // unit's other possible orders.
        HexOrderMap shown;
        shown.emplace(targetHex, recordFor(order, hexOrders, offMapTargets));
        m_drawing.showHexOrders(shown, {});
    }
    m_drawing.showOutlines({});
    m_requests.fitCamera();
}

} // namespace gameui
